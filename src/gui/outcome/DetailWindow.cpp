/*
 * Builds and runs the detail sheet of one hit: a title, the operator row, a read-only header with
 * the hit's name, list and identifier, the grid of detail lines and a button row. ShowDetailWindow
 * either reuses the window still visible for the same context or makes a new one. It then sets the
 * operator text, shows the window through ShowChildWindow under kKey and calls Load. Load reads
 * the selected hit that the outcome window left in ctx.search and fills the grid from DETTAGLIO
 * through ctx.grid.CurrentSql and FillGrid. The print and EU-page buttons later read the header
 * fields that Load wrote.
 */
#include "gui/outcome/DetailWindow.h"
#include "platform/FileNameText.h"

#include "data/SqlText.h"
#include "gui/preview/ReportOutput.h"
#include "gui/widgets/ChildWindows.h"
#include "gui/widgets/GridModule.h"
#include "gui/widgets/WindowParts.h"
#include "platform/DesktopOpen.h"
#include "reports/ReportSetup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Passed to both ShowChildWindow and CloseChildWindow below, so both calls name this window by the
// same text.
const QString kKey = QStringLiteral("FDETT");
const QColor kHeaderFieldColour(192, 255, 255);
const QColor kHeadingColour(0, 0, 255);

// QPointer turns null once the window is destroyed. Because WA_DeleteOnClose destroys the window
// after it closes, ShowDetailWindow can test this pointer instead of holding a dangling one.
QPointer<FDett> openDetailWindow;

// Read-only, with ClickFocus so that Tab skips it while a click can still focus it. It starts with
// a single blank, the same text that ListFullName gives for an unknown list.
QLineEdit* HeaderField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(QStringLiteral(" "), parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);  // nothing to type here: Tab goes past it
    SetFieldBackground(field, kHeaderFieldColour);
    return field;
}

}  // namespace

// Matches exactly and case-sensitively: "USA" gives the Treasury text, but "usa" or an empty code
// falls through to the single blank.
QString ListFullName(const QString& listCode) {
    if (listCode == QLatin1String("UE"))
        return QStringLiteral("Unione Europea");
    if (listCode == QLatin1String("USA"))
        return QStringLiteral("Stati Uniti - Dipartimento del Tesoro");
    if (listCode == QLatin1String("TALEB"))
        return QStringLiteral("ONU - Consiglio di Sicurezza (Lista Talebani)");
    return QStringLiteral(" ");
}

FDett::FDett(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("FDett"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Esito Ricerca"));

    Label1 = TitleLabel(this, QStringLiteral("Scheda Dettaglio"));
    // vRag gets its widget through OperatorRow. ShowDetailWindow writes the outcome window's
    // operator text into it after construction.
    QHBoxLayout* operatorRow = OperatorRow(this, QStringLiteral("Label4"), vRag);
    LVDett = SortableGrid(ctx_, this, QStringLiteral("LVDett"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(operatorRow);
    layout->addWidget(buildHeaderFrame());
    // Stretch factor 1 gives the grid all the spare height; the other rows keep their natural
    // size.
    layout->addWidget(LVDett, 1);
    layout->addWidget(buildButtons());
    // Nothing to type: the window opens on the lines, which the keys scroll.
    setFocusProxy(LVDett);
}

QWidget* FDett::buildHeaderFrame() {
    auto* Frame2 = new QGroupBox(QStringLiteral(" Nominativo cercato:  "), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    d1 = HeaderField(Frame2, QStringLiteral("d1"));
    d2 = HeaderField(Frame2, QStringLiteral("d2"));
    d3 = HeaderField(Frame2, QStringLiteral("d3"));
    d3->setAlignment(Qt::AlignCenter);
    auto* grid = new QGridLayout(Frame2);
    grid->addWidget(new QLabel(QStringLiteral("Nome completo"), Frame2), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Black List d'origine"), Frame2), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Identificativo "), Frame2), 0, 2, Qt::AlignHCenter);
    grid->addWidget(d1, 1, 0);
    grid->addWidget(d2, 1, 1);
    grid->addWidget(d3, 1, 2);
    // The stretches 3, 2 and 1 sum to 6, so spare width splits three sixths to the name, two
    // sixths to the list and one sixth to the identifier.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    return Frame2;
}

QWidget* FDett::buildButtons() {
    auto* row = new QWidget(this);
    CmdUe = NamedButton(row, QStringLiteral("CmdUe"), QStringLiteral("Vai all'URL Ufficiale"));
    CmAnteprima = NamedButton(row, QStringLiteral("CmAnteprima"), QStringLiteral("Anteprima "));
    CmPDF = NamedButton(row, QStringLiteral("CmPDF"), QStringLiteral("Stampa PDF"));
    CmPDF->setDefault(true);
    Command3 = NamedButton(row, QStringLiteral("Command3"), QStringLiteral("Torna all'Esito "));
    connect(CmdUe, &QPushButton::clicked, this, [this] { OpenOfficialPage(); });
    connect(CmAnteprima, &QPushButton::clicked, this, [this] { PrintDetail(QStringLiteral("A")); });
    connect(CmPDF, &QPushButton::clicked, this, [this] { PrintDetail(QStringLiteral("P")); });
    connect(Command3, &QPushButton::clicked, this, [this] { backToOutcome(); });
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CmdUe);
    layout->addStretch(1);
    for (QPushButton* button : {CmAnteprima, CmPDF, Command3})
        layout->addWidget(button);
    return row;
}

// Lista must run before colourHeadingLines, which reads the rows that Lista's fill creates. CmdUe
// is hidden for any list code other than exactly "UE".
void FDett::Load() {
    Lista();
    colourHeadingLines();
    d1->setText(ctx_.search.SelectedName);
    d2->setText(ListFullName(ctx_.search.SelectedList));
    d3->setText(ctx_.search.SelectedId);
    CmdUe->setVisible(ctx_.search.SelectedList == QLatin1String("UE"));
}

// Reads ctx_.search.RunId, which at this point is the detail request's run rather than the
// outcome's. Ordering by IDRICP keeps the lines in their stored order.
void FDett::Lista() {
    ctx_.grid.CurrentSql = QStringLiteral("SELECT tr AS [TR], testo AS [Riga di dettaglio] FROM DETTAGLIO WHERE IDRIC= ") +
                           SqlQuote(ctx_.search.RunId) + QStringLiteral(" ORDER BY IDRICP");
    ctx_.grid.ReadColumns = QStringList{QString()};
    FillGrid(ctx_, LVDett);
}

// Both columns are found by caption and may sit anywhere. If either is missing, nothing is
// coloured. Only a TR cell exactly equal to "H" colours its row's text, so "h" or " H" stays
// plain.
void FDett::colourHeadingLines() {
    const int type = ColumnCaptioned(LVDett, QStringLiteral("TR"));
    const int text = ColumnCaptioned(LVDett, QStringLiteral("Riga di dettaglio"));
    if (type < 0 || text < 0)
        return;
    for (int row = 0; row < LVDett->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = LVDett->topLevelItem(row);
        if (item->text(type) == QLatin1String("H"))
            item->setForeground(text, kHeadingColour);
    }
}

// Any mode other than "P" previews. In batch mode the default name is used without asking, and an
// empty answer from AskPdfFile means the user cancelled.
void FDett::PrintDetail(const QString& mode) {
    // A cancelled dialog ends the print without a word; a failure (an unwritable file) is told.
    try {
        QString file = QStringLiteral("KIVO_SCHEDA_") + FileNameText(d1->text()) + QStringLiteral(".pdf");
        const bool toFile = mode == QLatin1String("P");
        if (toFile && !ctx_.app.BatchMode) {
            file = AskPdfFile(ctx_, QStringLiteral("Indica dove salvare la sche PDF della ricerca"), file);
            if (file.isEmpty())
                return;
        }
        // Looked up for every print: the values an earlier report left may belong to another operator.
        if (!LoadReportOperator(ctx_, QStringLiteral("Stampa Dettaglio")))
            return;
        // The header fields are passed in screen order, so the report shows what the sheet shows.
        SetUpDetailReport(RM, ctx_, {d1->text(), d2->text(), d3->text()});
        SaveOrPreview(RM, ctx_, toFile, file, this);
    } catch (const KivoError& error) {
        TellPrintFailure(ctx_, error, QStringLiteral("Stampa Dettaglio"));
    } catch (const std::exception&) {
    }
}

// Only an Ok answer opens the page. The URL is ctx_.sites.paginaUE with the hit's identifier
// appended directly, with no separator added.
void FDett::OpenOfficialPage() {
    const MessageAnswer answer = ctx_.dialogs->message(
        {QStringLiteral("Attenzione: la visualizzazione della pagina del sito ufficiale Unione Europea potrebbe "
                        "richiedere\n  \nalcuni minuti di attesa. Premere OK per continuare o ANNULLA per annullare "
                        "la richiesta"),
         QStringLiteral("URL Ufficiale UE"), MessageIcon::Information, MessageButtons::OkCancel, MessageAnswer::Ok});
    if (answer == MessageAnswer::Ok)
        DesktopOpenOrTell(*ctx_.dialogs, ctx_.sites.paginaUE + ctx_.search.SelectedId, QStringLiteral("URL Ufficiale UE"));
}

// Shift+Esc or Ctrl+Esc is not treated as Esc. Keys the default-button handling does not take go
// to QWidget.
void FDett::keyPressEvent(QKeyEvent* event) {
    // Esc goes back to the outcome, as "Torna all'Esito " does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        backToOutcome();
        return;
    }
    if (!PressDefaultButton(this, event))
        QWidget::keyPressEvent(event);
}

void FDett::backToOutcome() {
    CloseChildWindow(ctx_, this, kKey);
}

// A window that is hidden but not yet deleted, or one made for another AppContext, is replaced,
// and the pointer moves to the new window. Load runs after every show, so each call refreshes the
// sheet.
FDett* ShowDetailWindow(AppContext& ctx, const QString& operatorText) {
    FDett* window = openDetailWindow;
    if (!window || !window->isVisible() || &window->context() != &ctx) {
        window = new FDett(ctx);
        openDetailWindow = window;
    }
    window->vRag->setText(operatorText);
    ShowChildWindow(ctx, window, kKey);
    window->Load();
    return window;
}
