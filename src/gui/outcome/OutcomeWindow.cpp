/*
 * Builds and runs the outcome window of a search: the searched name, tax code and document fields,
 * the grid of hits from INDICE, and the print, new-search and close buttons. ShowOutcomeWindow
 * fixes the outcome's run id and subject in ctx.search, reuses or creates the window, fills the
 * field for the search kind, shows the window and calls Load. Load fills the grid through Lista
 * and sets ctx.search.Found, which the decision actions, detail opening and first focus all read.
 * A double click or an arrow key on the grid copies the selected hit into ctx.search, requests its
 * detail and opens FDett. Batch mode changes the buttons, and closing then ends the program.
 */
#include "gui/outcome/OutcomeWindow.h"
#include "platform/FileNameText.h"

#include "data/OperatorRecords.h"
#include "data/SqlText.h"
#include "gui/outcome/DetailWindow.h"
#include "gui/outcome/OutcomeDecisionActions.h"
#include "gui/preview/ReportOutput.h"
#include "gui/widgets/ChildWindows.h"
#include "gui/widgets/GridModule.h"
#include "gui/widgets/WindowParts.h"
#include "platform/KivoError.h"
#include "reports/OutcomeDecisions.h"
#include "reports/ReportSetup.h"
#include "search/DecisionSubject.h"
#include "search/DetailRequest.h"
#include "search/NameSearch.h"
#include "search/SearchFailure.h"

#include <QEvent>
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

const QString kKey = QStringLiteral("FESITO");
const QColor kSearchFieldColour(255, 224, 192);

// QPointer turns null once the window, deleted on close, is destroyed, so a closed window is never
// reused through a dangling pointer.
QPointer<FEsito> openOutcomeWindow;

// Unlike the detail sheet's header fields, these fields stay editable.
QLineEdit* SearchField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaxLength(70);
    SetFieldBackground(field, kSearchFieldColour);
    return field;
}

}  // namespace

FEsito::FEsito(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("FEsito"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Esito Ricerca"));

    Label1 = TitleLabel(this, QStringLiteral("Esito Ricerca"));
    QHBoxLayout* operatorRow = OperatorRow(this, QStringLiteral("Label5"), vRag);

    Label2 = new QLabel(QStringLiteral("Cliccare DUE volte sul nomivativo per la SCHEDA DETTAGLIO"), this);
    Label2->setObjectName(QStringLiteral("Label2"));

    LVEsito = SortableGrid(ctx_, this, QStringLiteral("LVEsito"));
    // The grid has two filters: this window's and the one OutcomeDecisionActions installs on the
    // next line. Qt runs the later one first, but that filter consumes only key presses, while
    // this window acts on key releases.
    LVEsito->installEventFilter(this);
    connect(LVEsito, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedDetail(); });
    // The lambda reads SearchKind at each call, so the name column's caption follows the current
    // search.
    Decisions = new OutcomeDecisionActions(ctx_, LVEsito, [this] { return nameCaption(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(operatorRow);
    layout->addWidget(buildSearchFrame());
    layout->addWidget(Label2);
    layout->addWidget(LVEsito, 1);
    layout->addWidget(buildButtons());
    // The grid was made before the fields above it: Tab follows the order on screen.
    QWidget* previous = NomeRic;
    for (QWidget* next : std::initializer_list<QWidget*>{CFRic, DocRic, LVEsito, CmAnteprima, CmPDF, CmAltraRic, Command3}) {
        setTabOrder(previous, next);
        previous = next;
    }
    // Without hits the window opens on the searched name, the one field the user may still change;
    // with hits, on the list (see Load).
    setFocusProxy(NomeRic);
    // closeWindow emits this in batch mode, and the program ends with code 0.
    connect(this, &FEsito::programEndRequested, this, [this] { ctx_.endProgramNow(0); });
}

QWidget* FEsito::buildSearchFrame() {
    auto* Frame2 = new QGroupBox(QStringLiteral(" Ricerca di:  "), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    NomeRic = SearchField(Frame2, QStringLiteral("NomeRic"));
    CFRic = SearchField(Frame2, QStringLiteral("CFRic"));
    DocRic = SearchField(Frame2, QStringLiteral("DocRic"));
    NomeRic->installEventFilter(this);
    auto* grid = new QGridLayout(Frame2);
    grid->addWidget(new QLabel(QStringLiteral("Nome completo"), Frame2), 0, 0);
    grid->addWidget(NomeRic, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Codice Fiscale / Partita Iva"), Frame2), 1, 0);
    grid->addWidget(CFRic, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Numero Documento (passaporto, C. Id. etc)"), Frame2), 2, 0);
    grid->addWidget(DocRic, 2, 1);
    return Frame2;
}

QWidget* FEsito::buildButtons() {
    auto* row = new QWidget(this);
    CmAnteprima = NamedButton(row, QStringLiteral("CmAnteprima"), QStringLiteral("Anteprima "));
    CmPDF = NamedButton(row, QStringLiteral("CmPDF"), QStringLiteral("Stampa PDF"));
    CmPDF->setDefault(true);
    CmAltraRic = NamedButton(row, QStringLiteral("CmAltraRic"), QStringLiteral("Altra Ricerca"));
    Command3 = NamedButton(row, QStringLiteral("Command3"), QStringLiteral("Chiudi"));
    connect(CmAnteprima, &QPushButton::clicked, this, [this] { PrintOutcome(QStringLiteral("A")); });
    connect(CmPDF, &QPushButton::clicked, this, [this] { PrintOutcome(QStringLiteral("P")); });
    connect(CmAltraRic, &QPushButton::clicked, this, [this] { otherSearch(); });
    connect(Command3, &QPushButton::clicked, this, [this] { closeWindow(); });
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    for (QPushButton* button : {CmAnteprima, CmPDF, CmAltraRic, Command3})
        layout->addWidget(button);
    return row;
}

// In batch mode the searched name comes from the second program argument, or is empty when there
// is none. Lista must run before the focus choice, because it sets Found.
void FEsito::Load() {
    if (ctx_.app.BatchMode) {
        CmAnteprima->hide();
        CmAltraRic->show();
        CmPDF->setText(QStringLiteral("Crea allegato PDF"));
        NomeRic->setText(ctx_.app.Arguments.value(1));
    } else {
        CmAnteprima->show();
        CmAltraRic->hide();
        CmPDF->setText(QStringLiteral("Crea PDF"));
    }
    showOperatorName();
    Lista();
    // The hits are what the user came for: the arrow keys, F2 and the menu key work at once.
    if (ctx_.search.Found)
        LVEsito->setFocus(Qt::OtherFocusReason);
    else
        NomeRic->setFocus(Qt::OtherFocusReason);
}

// The operator text comes from the first available source: outside batch, the current operator's
// name; in batch, the report label, then the operator's stored name, then a "NON registrato" line
// with the code.
void FEsito::showOperatorName() {
    if (!ctx_.app.BatchMode) {
        vRag->setText(ctx_.app.CurrentOperatorName);
        return;
    }
    if (!ctx_.app.ReportOperatorLabel.isEmpty()) {
        vRag->setText(ctx_.app.ReportOperatorLabel);
        return;
    }
    const std::optional<OperatorRecord> row = FindOperator(ctx_.app.Connection, ctx_.app.CurrentOperator);
    vRag->setText(row ? row->orag
                      : QStringLiteral(" Codice operatore ") + ctx_.app.CurrentOperator + QStringLiteral(" NON registrato"));
}

// "D" gives Documento, "C" gives Codice Fiscale, and any other kind, "N" included, gives
// Nominativo. The same text serves as the SQL column alias and as the caption read back, so the
// two always agree.
QString FEsito::nameCaption() const {
    if (ctx_.search.SearchKind == QLatin1String("D"))
        return QStringLiteral("Documento");
    if (ctx_.search.SearchKind == QLatin1String("C"))
        return QStringLiteral("Codice Fiscale");
    return QStringLiteral("Nominativo");
}

// The grid shows the outcome's run from OutcomeRunId, which a later detail request leaves
// unchanged. Decision columns come after Id.
void FEsito::Lista() {
    ctx_.grid.CurrentSql = QStringLiteral("SELECT db AS [DataBase], nome as [") + nameCaption() +
                           QStringLiteral("], dbid as [Id]") + OutcomeGridDecisionColumns(ctx_) +
                           QStringLiteral(" FROM INDICE WHERE IDRIC= ") +
                           SqlQuote(ctx_.search.OutcomeRunId) + QStringLiteral(" ORDER BY NOME");
    ctx_.grid.ReadColumns = QStringList{QString()};
    FillGrid(ctx_, LVEsito);
    Decisions->showReasonsInBrief();

    // One row counts as a hit unless its name starts with "LA RICERCA". No rows means nothing was
    // found, and two or more means hits were found.
    const int rows = LVEsito->topLevelItemCount();
    if (rows == 1) {
        ctx_.grid.ReadColumns = QStringList{nameCaption()};
        ReadSelectedRow(ctx_, LVEsito);
        ctx_.search.Found = !ctx_.grid.ReadValues.value(0).startsWith(QLatin1String("LA RICERCA"));
    } else {
        ctx_.search.Found = rows >= 2;
    }
    if (!ctx_.search.Found)
        Decisions->clearDecisionCells();
}

// With nothing found, no request is made. Otherwise the selected row's list, id and name go into
// ctx.search, where FDett::Load reads them.
void FEsito::OpenSelectedDetail() {
    if (!ctx_.search.Found) {
        ctx_.dialogs->inform(QStringLiteral("Il nominativo non è stato trovato nelle liste: nessun dettaglio disponibile."),
                             QStringLiteral("Dettaglio ricerca"), MessageIcon::Information);
        return;
    }
    ctx_.grid.ReadColumns = QStringList{QStringLiteral("DataBase"), QStringLiteral("Id"), nameCaption()};
    ReadSelectedRow(ctx_, LVEsito);
    ctx_.search.SelectedList = ctx_.grid.ReadValues.value(0);
    ctx_.search.SelectedId = ctx_.grid.ReadValues.value(1);
    ctx_.search.SelectedName = ctx_.grid.ReadValues.value(2);
    RicercaDettaglio();
}

void FEsito::RicercaDettaglio() {
    // A failing request must not end the program: the outcome window stays open and usable.
    try {
        // Only KivoError is caught here, which ends the action before the detail window opens.
        // Other exceptions pass on to the caller.
        FetchDetail(ctx_);
    } catch (const KivoError& error) {
        ctx_.dialogs->message({RequestFailureText(error, ctx_.service), QStringLiteral("Dettaglio ricerca"),
                               MessageIcon::Critical});
        return;
    }
    // The outcome's operator text is passed on, so the detail sheet shows the same operator line.
    ShowDetailWindow(ctx_, vRag->text());
}

void FEsito::PrintOutcome(const QString& mode) {
    // A cancelled dialog ends the print without a word; a failure is told.
    try {
        const bool toFile = mode == QLatin1String("P");
        // Outside the batch, the name offered by the save dialog and by the preview's "Salva PDF".
        QString file = ctx_.app.BatchMode ? ctx_.app.BatchPdfPath
                                          : QStringLiteral("KIVO_RICERCA_") + FileNameText(NomeRic->text()) + QStringLiteral(".pdf");
        if (toFile && !ctx_.app.BatchMode) {
            file = AskPdfFile(ctx_, QStringLiteral("Indica dove salvare la scheda PDF della ricerca"), file);
            if (file.isEmpty())
                return;
        }
        if (!LoadReportOperator(ctx_, QStringLiteral("Stampa Esito")))
            return;
        // The hits of the search, even after a detail request has moved RunId on.
        SetUpOutcomeReport(RM, ctx_,
                           {ctx_.app.ReportOperatorVat, ctx_.app.ReportOperatorLabel, ctx_.search.OutcomeRunId,
                            SearchedElementText(NomeRic->text(), CFRic->text(), DocRic->text()),
                            ctx_.search.OutcomeRunId, OutcomeDecisionsOf(ctx_)});
        SaveOrPreview(RM, ctx_, toFile, file, this);
    } catch (const KivoError& error) {
        TellPrintFailure(ctx_, error, QStringLiteral("Stampa Esito"));
    } catch (const std::exception&) {
    }
}

void FEsito::otherSearch() {
    // Started by a sibling program, the register is not open yet: the step back opens it.
    CloseChildWindow(ctx_, this, kKey);
}

void FEsito::closeWindow() {
    if (ctx_.app.BatchMode) {
        // WA_DeleteOnClose makes close() defer the deletion to the event loop, so the emit on the
        // next line still reaches the connected lambda.
        close();
        emit programEndRequested();
        return;
    }
    CloseChildWindow(ctx_, this, kKey);
}

void FEsito::keyPressEvent(QKeyEvent* event) {
    if (!PressDefaultButton(this, event))
        QWidget::keyPressEvent(event);
}

// Each Up or Down release opens the detail of the newly current row, so every arrow step makes a
// detail request. The event is always passed on afterwards.
bool FEsito::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LVEsito && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The arrow moved the current row; with the hidden first column the view does not
            // select it, so the selection is made to follow before the row is read.
            if (QTreeWidgetItem* current = LVEsito->currentItem()) {
                LVEsito->clearSelection();
                current->setSelected(true);
            }
            OpenSelectedDetail();
        }
    } else if (watched == NomeRic && event->type() == QEvent::FocusIn) {
        // The searched-name field changes colour as it gains and loses focus.
        SetFieldBackground(NomeRic, ctx_.app.FocusColour);
    } else if (watched == NomeRic && event->type() == QEvent::FocusOut) {
        SetFieldBackground(NomeRic, ctx_.app.FieldColour);
    }
    return QWidget::eventFilter(watched, event);
}

void ShowOutcomeWindow(AppContext& ctx, const QString& searchedText) {
    // Copied before any detail request moves RunId on, so the grid, the decisions and the report
    // keep the search's own run.
    ctx.search.OutcomeRunId = ctx.search.RunId;
    ctx.search.OutcomeSubject = DecisionSubject(searchedText);
    FEsito* window = openOutcomeWindow;
    // A window already closed waits only for its deletion: it is not the open one.
    if (!window || !window->isVisible() || &window->context() != &ctx) {
        window = new FEsito(ctx);
        openOutcomeWindow = window;
    }
    const QString kind = ctx.search.SearchKind;
    // Only the field matching the search kind gets the text, and the other two are cleared. For
    // example, kind "C" puts the text in CFRic and leaves NomeRic and DocRic empty.
    window->NomeRic->setText(kind == QLatin1String("N") ? searchedText : QString());
    window->CFRic->setText(kind == QLatin1String("C") ? searchedText : QString());
    window->DocRic->setText(kind == QLatin1String("D") ? searchedText : QString());
    ShowChildWindow(ctx, window, kKey);
    window->Load();
}
