/*
 * Builds and runs the child window that lists the decision history. Filter controls sit on top,
 * then a sortable grid, a count label and the save buttons. Load fills the operator list and then
 * calls Lista. Lista checks both date fields, turns the widgets into a DecisionFilter and fills
 * the grid through the SQL and read columns it sets on ctx_.grid. It then rewrites the sort keys
 * of the Data column and records the filter and operator caption behind what is shown. PDF and CSV
 * saving share saveAs, and ShowDecisionHistory reuses the open window while it is still visible
 * and belongs to the same context.
 */
#include "gui/history/DecisionHistoryWindow.h"

#include "data/OperatorRecords.h"
#include "gui/widgets/ChildWindows.h"
#include "gui/widgets/GridCsv.h"
#include "gui/widgets/GridModule.h"
#include "gui/widgets/InputChecks.h"
#include "gui/widgets/WindowParts.h"
#include "platform/DesktopOpen.h"
#include "platform/FileNameText.h"
#include "platform/KivoError.h"
#include "reports/DecisionHistoryReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

// The key passed to both ShowChildWindow and CloseChildWindow for this window.
const QString kKey = QStringLiteral("FSTORICO");
const QString kTitle = QStringLiteral("Storico valutazioni");
// The text form of the Data cells that SortDatesWithTime parses back; a cell in any other form
// does not parse and keeps the key FillGrid gave it.
const QString kShownDateFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
constexpr int kReasonColumnTwips = 4500;  // a longer reason shows whole on hover

// A QPointer turns null when the window is deleted (it deletes itself on close), so
// ShowDecisionHistory then sees no open window.
QPointer<FStorico> openHistoryWindow;

// Ten characters fit dd/mm/yyyy; the text is checked only when Lista runs.
QLineEdit* DateField(QWidget* parent, const QString& name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    field->setMaxLength(10);
    return field;
}

// The date typed in the field; null for an empty field, nothing after reporting a wrong one.
// Decisions are all of this century: 011226 is 1 December 2026.
std::optional<QDate> TypedBound(AppContext& ctx, QLineEdit* field)
{
    // Blank or spaces only means an open end: the invalid QDate goes into the filter as it is.
    if (field->text().trimmed().isEmpty())
        return QDate();
    // An empty result is taken as a rejected date; any other result is parsed with dd/MM/yyyy, so
    // it must come back in that form.
    const QString date = CheckDate(ctx, field, TwoDigitYears::Always20yy);
    if (date.isEmpty())
        return std::nullopt;
    return QDate::fromString(date, QStringLiteral("dd/MM/yyyy"));
}

// The hidden sort column of "Data" holds the day only: decisions of one day sort by their time
// when it holds the time too.
void SortDatesWithTime(const AppContext& ctx, QTreeWidget* grid)
{
    // If either column is missing, the keys stay as FillGrid wrote them.
    const int shown = ColumnCaptioned(grid, QStringLiteral("Data"));
    const int key = DateSortColumn(ctx, QStringLiteral("Data"));
    if (shown < 0 || key <= 0)
        return;
    for (int row = 0; row < grid->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = grid->topLevelItem(row);
        // For example "05/03/2026 14:07:09" gives the key "20260305140709", whose text order is
        // date-then-time order.
        const QDateTime time = QDateTime::fromString(item->text(shown), kShownDateFormat);
        if (time.isValid())
            item->setText(key, time.toString(QStringLiteral("yyyyMMddHHmmss")));
    }
}

// The sort shown in the header: the first column that carries a sort icon gives its caption,
// descending when that icon is "ZA". With no icon the order is a default-constructed HistoryOrder.
HistoryOrder GridOrder(QTreeWidget* grid)
{
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QString icon = HeaderSortIcon(grid, column);
        if (!icon.isEmpty())
            return {grid->headerItem()->text(column), icon == QLatin1String("ZA")};
    }
    return {};
}

}  // namespace

// Builds the widgets only; the database is first read in Load.
FStorico::FStorico(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("FStorico"));
    // Deleting on close is what clears openHistoryWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);

    LVStorico = SortableGrid(ctx_, this, QStringLiteral("LVStorico"));
    lbConteggio = new QLabel(this);
    lbConteggio->setObjectName(QStringLiteral("lbConteggio"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TitleLabel(this, kTitle));
    layout->addWidget(buildFilters());
    // Stretch 1 gives all spare height to the grid.
    layout->addWidget(LVStorico, 1);
    layout->addWidget(lbConteggio);
    layout->addWidget(buildButtons());
}

// Labels sit in columns 0 and 4, and the operator and subject fields span columns 1 to 3. Column 1
// stretches, so those fields take the spare width.
QWidget* FStorico::buildFilters()
{
    auto* frame = new QGroupBox(QStringLiteral(" Filtri "), this);
    frame->setObjectName(QStringLiteral("FrameFiltri"));
    cbOperatore = new QComboBox(frame);
    cbOperatore->setObjectName(QStringLiteral("cbOperatore"));
    // Long business names must not widen the window beyond the screen.
    cbOperatore->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbOperatore->setMinimumContentsLength(24);
    txSoggetto = new QLineEdit(frame);
    txSoggetto->setObjectName(QStringLiteral("txSoggetto"));
    cbValutazione = new QComboBox(frame);
    cbValutazione->setObjectName(QStringLiteral("cbValutazione"));
    // "Tutte" carries empty data, which Lista copies into filter.decision. Every other item
    // carries its own text.
    cbValutazione->addItem(QStringLiteral("Tutte"), QString());
    for (const QString& decision : DecisionTexts())
        cbValutazione->addItem(decision, decision);
    txDal = DateField(frame, QStringLiteral("txDal"));
    txAl = DateField(frame, QStringLiteral("txAl"));
    chkCorrenti = new QCheckBox(QStringLiteral("Solo la valutazione corrente di ogni corrispondenza"), frame);
    chkCorrenti->setObjectName(QStringLiteral("chkCorrenti"));
    CmCerca = NamedButton(frame, QStringLiteral("CmCerca"), QStringLiteral("Cerca"));
    CmCerca->setDefault(true);
    // Searching goes through listAndReport, so a KivoError becomes a message instead of leaving
    // the slot.
    connect(CmCerca, &QPushButton::clicked, this, [this] { listAndReport(); });
    // Enter in these three fields searches too; combo and checkbox changes take effect only on the
    // next search.
    for (QLineEdit* field : {txSoggetto, txDal, txAl})
        connect(field, &QLineEdit::returnPressed, this, [this] { listAndReport(); });

    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Operatore"), frame), 0, 0);
    grid->addWidget(cbOperatore, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Valutazione"), frame), 0, 4);
    grid->addWidget(cbValutazione, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Soggetto cercato"), frame), 1, 0);
    grid->addWidget(txSoggetto, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Dal"), frame), 1, 4);
    auto* period = new QHBoxLayout;
    period->addWidget(txDal);
    period->addWidget(new QLabel(QStringLiteral("al"), frame));
    period->addWidget(txAl);
    grid->addLayout(period, 1, 5);
    grid->addWidget(chkCorrenti, 2, 1, 1, 3);
    grid->addWidget(CmCerca, 2, 5, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    return frame;
}

// A stretch pushes the three buttons to the right edge.
QWidget* FStorico::buildButtons()
{
    auto* row = new QWidget(this);
    CmPDF = NamedButton(row, QStringLiteral("CmPDF"), QStringLiteral("Salva PDF"));
    CmCSV = NamedButton(row, QStringLiteral("CmCSV"), QStringLiteral("Salva CSV"));
    CmChiudi = NamedButton(row, QStringLiteral("CmChiudi"), QStringLiteral("Chiudi"));
    connect(CmPDF, &QPushButton::clicked, this, [this] { SavePdf(); });
    connect(CmCSV, &QPushButton::clicked, this, [this] { SaveCsv(); });
    connect(CmChiudi, &QPushButton::clicked, this, [this] { closeWindow(); });
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    for (QPushButton* button : {CmPDF, CmCSV, CmChiudi})
        layout->addWidget(button);
    return row;
}

void FStorico::Load()
{
    // One try covers both steps: if fillOperators fails, Lista is skipped and the error is
    // reported once.
    try {
        fillOperators();
        Lista();
    } catch (const KivoError& error) {
        reportFailure(error, kTitle);
    }
}

void FStorico::fillOperators()
{
    // The operator chosen before the refill is kept. If it is gone, findData gives -1 and std::max
    // turns that into 0, "Tutti gli operatori".
    const QString chosen = cbOperatore->currentData().toString();
    cbOperatore->clear();
    cbOperatore->addItem(QStringLiteral("Tutti gli operatori"), QString());
    for (const auto& [code, name] : OperatorCodesAndNames(ctx_.app.Connection))
        cbOperatore->addItem(code + QStringLiteral(" - ") + name, code);
    cbOperatore->setCurrentIndex(std::max(0, cbOperatore->findData(chosen)));
}

bool FStorico::Lista()
{
    const std::optional<QDate> from = TypedBound(ctx_, txDal);
    // A rejected date returns before the grid is touched, and the second field is then not
    // checked.
    if (!from)
        return false;
    const std::optional<QDate> to = TypedBound(ctx_, txAl);
    if (!to)
        return false;
    DecisionFilter filter;
    filter.operatorCode = cbOperatore->currentData().toString();
    filter.subject = txSoggetto->text().trimmed();
    filter.decision = cbValutazione->currentData().toString();
    filter.from = *from;
    filter.to = *to;
    filter.currentOnly = chkCorrenti->isChecked();

    // FillGrid reads both values from the shared context, so they are set just before the call.
    ctx_.grid.CurrentSql = HistoryGridSql(filter);
    ctx_.grid.ReadColumns = QStringList{QString()};
    FillGrid(ctx_, LVStorico);
    // This must follow FillGrid, because it overwrites the keys FillGrid wrote.
    SortDatesWithTime(ctx_, LVStorico);
    // The reason column is cut to 4500 twips, converted to pixels for this grid.
    ShowLongTextsInBrief(LVStorico, QStringLiteral("Motivo"), TwipsToPixels(LVStorico, kReasonColumnTwips));
    lbConteggio->setText(QStringLiteral("Valutazioni elencate: %1").arg(LVStorico->topLevelItemCount()));
    // These are stored only after a successful fill, so the report and file name match the rows
    // shown even if the widgets changed afterwards.
    shownFilter_ = filter;
    shownOperator_ = cbOperatore->currentText();
    return true;
}

void FStorico::listAndReport()
{
    try {
        Lista();
    } catch (const KivoError& error) {
        reportFailure(error, kTitle);
    }
}

// With no operator chosen this gives KIVO_STORICO_VALUTAZIONI.pdf. With operator code C it gives
// KIVO_STORICO_VALUTAZIONI_ followed by FileNameText(C), then .pdf.
QString FStorico::proposedFileName(const QString& extension) const
{
    QString name = QStringLiteral("KIVO_STORICO_VALUTAZIONI");
    if (!shownFilter_.operatorCode.isEmpty())
        name += u'_' + FileNameText(shownFilter_.operatorCode);
    return name + u'.' + extension;
}

void FStorico::SavePdf()
{
    saveAs(QStringLiteral("pdf"), QStringLiteral("PDF Files (*.PDF)"), QStringLiteral("Salva PDF"), [this](const QString& file) {
        // The report is set up at save time from the stored filter and the header's current sort,
        // not from the filter widgets.
        SetUpHistoryReport(RM, ctx_, shownFilter_, GridOrder(LVStorico), shownOperator_);
        RM.SaveAsPdf(file);
        DesktopOpenOrTell(*ctx_.dialogs, file, kTitle);
    });
}

void FStorico::SaveCsv()
{
    saveAs(QStringLiteral("csv"), QStringLiteral("File CSV (*.csv)"), QStringLiteral("Salva CSV"), [this](const QString& file) {
        // The CSV takes the visible grid rows as they are shown, without querying again.
        WriteCsvFile(file, VisibleGridRows(LVStorico), QStringLiteral("FStorico"));
    });
}

void FStorico::saveAs(const QString& extension, const QString& filter, const QString& title,
                      const std::function<void(const QString&)>& write)
{
    const QString file = ctx_.dialogs->saveFileName(
        {QStringLiteral("Indica dove salvare lo storico delle valutazioni"), proposedFileName(extension), filter, extension});
    // An empty name means the dialog was cancelled, so nothing is written or reported.
    if (file.isEmpty())
        return;
    try {
        write(file);
    } catch (const KivoError& error) {
        reportFailure(error, title);
    }
}

void FStorico::reportFailure(const KivoError& error, const QString& title)
{
    // Shown as "Errore num. <number> <description>" under the given title.
    ctx_.dialogs->message({QStringLiteral("Errore num. %1 %2").arg(error.number).arg(error.description), title,
                           MessageIcon::Critical});
}

void FStorico::closeWindow()
{
    // The window it was opened over comes back to the front with its toolbar.
    CloseChildWindow(ctx_, this, kKey);
}

void ShowDecisionHistory(AppContext& ctx)
{
    FStorico* window = openHistoryWindow;
    // A new window is made when there is none, when it is hidden, or when it was built for another
    // AppContext.
    if (!window || !window->isVisible() || &window->context() != &ctx) {
        window = new FStorico(ctx);
        openHistoryWindow = window;
    }
    ShowChildWindow(ctx, window, kKey);
    // Load runs on every call, so reopening refreshes the operators and lists again with the
    // filters already set.
    window->Load();
}
