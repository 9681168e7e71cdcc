/*
 * Shows a report's PDF bytes in a window of its own and prints them. PreviewWindow keeps its own
 * copy of the bytes and reads them through a QBuffer into a QPdfDocument, which a QPdfView shows.
 * Its toolbar drives page jumps and zoom on the view's page navigator, prints through
 * PrintPdfPages and saves those same bytes. The window deletes itself when closed. PrintPdfPages
 * renders each page as an image and scales it into the printable area.
 */
#include "gui/preview/ReportPreview.h"

#include "gui/widgets/ScreenFit.h"
#include "platform/Dialogs.h"
#include "platform/FileErrors.h"

#include <QAction>
#include <QBuffer>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr qreal kZoomStep = 1.25;
// A page printed finer than this gains nothing on paper and costs memory per page.
constexpr int kMaxPrintDpi = 300;

class PreviewWindow : public QWidget {
public:
    // The bytes are copied into bytes_, so the buffer and the document read memory that the window
    // owns for as long as it lives.
    PreviewWindow(const QByteArray& pdf, const QString& title, Dialogs& dialogs, const QString& proposedFile,
                  QWidget* parent)
        : QWidget(parent, Qt::Window), bytes_(pdf), dialogs_(dialogs), proposedFile_(proposedFile) {
        setObjectName(QStringLiteral("AnteprimaStampa"));
        // Closing the window, by its button or by the Escape shortcut below, deletes it together
        // with its members and children.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Anteprima di stampa - ") + title);
        FitToScreen(this, QSize(900, 1000));
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);

        buffer_.setBuffer(&bytes_);
        buffer_.open(QIODevice::ReadOnly);
        document_ = new QPdfDocument(this);
        document_->load(&buffer_);

        view_ = new QPdfView(this);
        view_->setObjectName(QStringLiteral("Pagine"));
        view_->setDocument(document_);
        view_->setPageMode(QPdfView::PageMode::MultiPage);
        view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(BuildToolBar());
        layout->addWidget(view_);
        ShowPage(0);
        connect(view_->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
                [this](int page) { UpdatePageLabel(page); });
    }

    // The view renders pages in a thread of its own from the document, which reads the buffer: they
    // go first, before the members they read are destroyed (children would only go after them).
    ~PreviewWindow() override {
        delete view_;
        document_->close();
        delete document_;
    }

private:
    QToolBar* BuildToolBar() {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("ComandiAnteprima"));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        AddAction(bar, QStringLiteral("Stampa"), QStringLiteral("Stampa"), [this] { Print(); });
        AddAction(bar, QStringLiteral("Salva PDF"), QStringLiteral("SalvaPdf"), [this] { SavePdf(); });
        bar->addSeparator();
        // Every page button goes through ShowPage, which clamps the target. So "‹" on the first
        // page stays there, and "»" on an empty document goes to page 0.
        AddAction(bar, QStringLiteral("«"), QStringLiteral("Prima pagina"), [this] { ShowPage(0); });
        AddAction(bar, QStringLiteral("‹"), QStringLiteral("Pagina precedente"), [this] { ShowPage(CurrentPage() - 1); });
        pageLabel_ = new QLabel(bar);
        pageLabel_->setObjectName(QStringLiteral("NumeroPagina"));
        pageLabel_->setContentsMargins(8, 0, 8, 0);
        bar->addWidget(pageLabel_);
        AddAction(bar, QStringLiteral("›"), QStringLiteral("Pagina successiva"), [this] { ShowPage(CurrentPage() + 1); });
        AddAction(bar, QStringLiteral("»"), QStringLiteral("Ultima pagina"),
                  [this] { ShowPage(document_->pageCount() - 1); });
        bar->addSeparator();
        // "−" divides the factor by kZoomStep and "+" multiplies it, so two clicks of "+" from 1.0
        // reach 1.5625. The two fit modes hand sizing back to the view.
        AddAction(bar, QStringLiteral("−"), QStringLiteral("Riduci"), [this] { Zoom(1 / kZoomStep); });
        AddAction(bar, QStringLiteral("+"), QStringLiteral("Ingrandisci"), [this] { Zoom(kZoomStep); });
        AddAction(bar, QStringLiteral("Larghezza pagina"), QStringLiteral("Larghezza pagina"),
                  [this] { view_->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
        AddAction(bar, QStringLiteral("Pagina intera"), QStringLiteral("Pagina intera"),
                  [this] { view_->setZoomMode(QPdfView::ZoomMode::FitInView); });
        return bar;
    }

    template <typename Slot>
    void AddAction(QToolBar* bar, const QString& text, const QString& name, Slot slot) {
        QAction* action = bar->addAction(text);
        action->setObjectName(name);
        action->setToolTip(name);
        connect(action, &QAction::triggered, this, slot);
    }

    void Print() {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(windowTitle());
        printer.setFromTo(1, document_->pageCount());
        QPrintDialog dialog(&printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        // If the user cancels the dialog, nothing is printed and no message is shown.
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Only a printer that cannot be started is reported, by its name.
        if (!PrintPdfPages(*document_, printer))
            dialogs_.inform(QStringLiteral("Impossibile avviare la stampa sulla stampante ") + printer.printerName() +
                                u'.',
                            QStringLiteral("Stampa"), MessageIcon::Warning);
    }

    // The bytes shown are the report itself: saved as they are, without drawing it again.
    void SavePdf() {
        const QString path = dialogs_.saveFileName({QStringLiteral("Salva PDF"), proposedFile_,
                                                    QStringLiteral("PDF Files (*.PDF)"), QStringLiteral("pdf")});
        if (path.isEmpty())
            return;
        // QSaveFile writes aside and replaces the target only on commit, so a failed or short
        // write leaves any existing file as it was.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes_) == bytes_.size() && file.commit())
            return;
        const KivoError error = FileWriteError(path, QStringLiteral("Anteprima"));
        dialogs_.inform(QStringLiteral("Il PDF non è stato salvato: ") + error.description, QStringLiteral("Salva PDF"),
                        MessageIcon::Critical);
    }

    int CurrentPage() const { return view_->pageNavigator()->currentPage(); }

    void ShowPage(int page) {
        const int last = document_->pageCount() - 1;
        // The page is clamped into the document: with 5 pages, 7 becomes 4 and -1 becomes 0. When
        // an empty document gives last = -1, max(last, 0) keeps the range valid at 0.
        page = std::clamp(page, 0, std::max(last, 0));
        view_->pageNavigator()->jump(page, QPointF(), view_->pageNavigator()->currentZoom());
        UpdatePageLabel(page);
    }

    void UpdatePageLabel(int page) {
        pageLabel_->setText(QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(document_->pageCount()));
    }

    void Zoom(qreal factor) {
        const qreal current = view_->zoomFactor();
        // Switching to Custom stops a fit mode from overriding the factor. The product is kept
        // between 0.2 and 8.0, so "+" at 8.0 changes nothing.
        view_->setZoomMode(QPdfView::ZoomMode::Custom);
        view_->setZoomFactor(std::clamp(current * factor, 0.2, 8.0));
    }

    // bytes_ is declared before buffer_, which points into it. Members are destroyed in reverse
    // order, so the buffer goes before the bytes.
    QByteArray bytes_;
    Dialogs& dialogs_;
    QString proposedFile_;
    QBuffer buffer_;
    QPdfDocument* document_ = nullptr;
    QPdfView* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};

}  // namespace

bool PrintPdfPages(QPdfDocument& document, QPrinter& printer) {
    const int count = document.pageCount();
    // The range counts only when the dialog chose one with a real first page; otherwise every page
    // prints.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int first = range ? printer.fromPage() - 1 : 0;
    // Printer pages count from 1 and document pages from 0. A range of 2 to 10 on a 4-page
    // document prints indices 1 to 3.
    const int last = range ? std::min(printer.toPage(), count) - 1 : count - 1;
    QPainter painter;
    // An empty document reports false, as does a printer that will not start.
    if (count == 0 || !painter.begin(&printer))
        return false;
    const QRect area = painter.viewport();
    // The resolution is the printer's, capped at kMaxPrintDpi. An A4 page of 595 × 842 points at
    // 300 dpi becomes an image of 2479 × 3508 pixels.
    const qreal dpi = std::min(printer.resolution(), kMaxPrintDpi);
    for (int page = first; page <= last; ++page) {
        // Each page after the first starts a new sheet; the first page uses the sheet opened by
        // begin().
        if (page > first)
            printer.newPage();
        const QSizeF points = document.pagePointSize(page);
        const QSize pixels = (points * dpi / 72.0).toSize();
        const QImage image = document.render(page, pixels);
        // The image is fitted into the printable area with its proportions kept, anchored at the
        // area's top left corner.
        const QSize shown = pixels.scaled(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(area.topLeft(), shown), image);
    }
    return painter.end();
}

QWidget* ShowPdfPreview(const QByteArray& pdf, const QString& title, Dialogs& dialogs, const QString& proposedFile,
                        QWidget* parent) {
    auto* window = new PreviewWindow(pdf, title, dialogs, proposedFile, parent);
    window->show();
    return window;
}
