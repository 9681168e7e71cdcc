/*
 * Builds the operator register window: a grid of all operators read from the database, an editable
 * detail frame for the current operator, and a three-field search panel. Selection passes through
 * the shared context. A click or an Up/Down key in the grid reads the Codice column into
 * ctx_.app.CurrentOperator, and showOperator then loads that record into the fields. Registering
 * uppercases and checks the fields, saves them, and parks the code in OperatorToSelect so the
 * refilled grid selects it again. A search picks one element, prepares ctx_.search, runs
 * NameSearch and hands over to the outcome window; button and grid steps run through guarded, so a
 * KivoError becomes a message box.
 */
#include "gui/operators/OperatorRegister.h"

#include "data/OperatorRecords.h"
#include "data/SqlText.h"
#include "gui/widgets/FieldFocus.h"
#include "gui/widgets/GridModule.h"
#include "gui/widgets/InputChecks.h"
#include "platform/KivoError.h"
#include "search/NameSearch.h"
#include "search/SearchFailure.h"
#include "startup/WindowNavigation.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Rows are ordered by company name. The Codice alias is the column that LVOpe_Click reads and
// matches when it selects a row.
const char* const kOperatorListSql =
    "SELECT OPE.OCOD AS Codice,  OPE.ORAG as [Ragione Sociale], OPE.OCF as [Codice Fiscale], "
    "OPE.OLOCA as Localita  FROM OPE order bY OPE.ORAG";

namespace {

// Drops spaces only at the start and keeps tabs and trailing spaces, so "  AB " becomes "AB ".
// Aggiorna relies on this: a field still holding addField's single initial blank ends up empty and
// fails Controlla.
QString WithoutLeadingBlanks(const QString& text)
{
    int start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

// Returns a new label whose buddy is the given field. The layout the label is added to takes
// ownership of it.
QLabel* FieldLabel(const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// The builders must run before watchFields and setFocusProxy(NomeRic), because both use the field
// pointers the builders set. The detail frame comes before the search frame, which is safe because
// each field's Enter handler reads Cerca only when Enter is pressed.
FOPC::FOPC(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("FOPC"));
    setWindowTitle(QStringLiteral("Elenco Operatori che effettuano la ricerca"));
    focus_ = new FieldFocus(ctx_, this);

    LVOpe = new QTreeWidget;
    LVOpe->setObjectName(QStringLiteral("LVOpe"));
    LVOpe->setRootIsDecorated(false);
    LVOpe->setUniformRowHeights(true);
    LVOpe->setAlternatingRowColors(true);
    LVOpe->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter lets eventFilter read the selection again after arrow keys, which itemClicked
    // does not report.
    LVOpe->installEventFilter(this);
    connect(LVOpe, &QTreeWidget::itemClicked, this, [this] { guarded(QStringLiteral("Operatori"), [this] { LVOpe_Click(); }); });
    SortOnHeaderClick(ctx_, LVOpe);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(LVOpe, 1);
    layout->addWidget(buildDetailFrame());
    layout->addWidget(buildSearchFrame());
    watchFields();
    // The register is where searches start: it opens on the name to search.
    setFocusProxy(NomeRic);
}

// Each field starts with one blank rather than empty. A maxLength of 0 leaves Qt's default limit
// in place. The alignment passed in is combined with vertical centring.
QLineEdit* FOPC::addField(const QString& name, int maxLength, Qt::Alignment alignment)
{
    auto* field = new QLineEdit(QStringLiteral(" "));
    field->setObjectName(name);
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    field->setAlignment(alignment | Qt::AlignVCenter);
    // Enter in any field presses "Cerca Nominativo", the window's default button.
    connect(field, &QLineEdit::returnPressed, this, [this] { Cerca->click(); });
    return field;
}

QWidget* FOPC::buildDetailFrame()
{
    auto* frame = new QGroupBox(QStringLiteral(" Dettaglio Operatore"));
    frame->setObjectName(QStringLiteral("FrameDettaglio"));
    tocod = addField(QStringLiteral("tocod"), 11);
    torag = addField(QStringLiteral("torag"), 50);
    tocf = addField(QStringLiteral("tocf"), 16);
    topiva = addField(QStringLiteral("topiva"), 0);
    toindi = addField(QStringLiteral("toindi"), 50);
    toloca = addField(QStringLiteral("toloca"), 50);
    tocap = addField(QStringLiteral("tocap"), 0, Qt::AlignHCenter);
    topr = addField(QStringLiteral("topr"), 0, Qt::AlignHCenter);
    Cmd_Conferma = new QPushButton(QStringLiteral("Registra Operatore"));
    Cmd_Conferma->setObjectName(QStringLiteral("Cmd_Conferma"));
    // With autoDefault off, focus on this button does not take Enter over; Enter stays with Cerca.
    Cmd_Conferma->setAutoDefault(false);
    connect(Cmd_Conferma, &QPushButton::clicked, this, [this] { guarded(QStringLiteral("Registra Operatore"), [this] { Conferma(); }); });

    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(10);
    grid->addWidget(FieldLabel(QStringLiteral("Codice "), tocod), 0, 0);
    grid->addWidget(tocod, 0, 1);
    grid->addWidget(FieldLabel(QStringLiteral("Ragione Sociale"), torag), 0, 2);
    grid->addWidget(torag, 0, 3, 1, 3);
    grid->addWidget(FieldLabel(QStringLiteral("Codice Fiscale  "), tocf), 1, 0);
    grid->addWidget(tocf, 1, 1);
    grid->addWidget(FieldLabel(QStringLiteral("Partita IVA"), topiva), 1, 2);
    grid->addWidget(topiva, 1, 3);
    grid->addWidget(FieldLabel(QStringLiteral("Indirizzo"), toindi), 2, 0);
    grid->addWidget(toindi, 2, 1, 1, 3);
    grid->addWidget(FieldLabel(QStringLiteral("Cap"), tocap), 2, 4);
    grid->addWidget(tocap, 2, 5);
    grid->addWidget(FieldLabel(QStringLiteral("Località"), toloca), 3, 0);
    grid->addWidget(toloca, 3, 1, 1, 3);
    grid->addWidget(FieldLabel(QStringLiteral("Prov."), topr), 3, 4);
    grid->addWidget(topr, 3, 5);
    // The register button spans all four rows of the frame in its own column.
    grid->addWidget(Cmd_Conferma, 0, 6, 4, 1, Qt::AlignCenter);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 3);
    grid->setColumnStretch(5, 1);
    Cmd_Conferma->setMinimumHeight(48);
    return frame;
}

QWidget* FOPC::buildSearchFrame()
{
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("FrameRicerca"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* title = new QLabel(QStringLiteral(" Ricerca Nominativo in Black List "));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(14.25);
    titleFont.setBold(true);
    title->setFont(titleFont);

    NomeRic = addField(QStringLiteral("NomeRic"), 70);
    CFRic = addField(QStringLiteral("CFRic"), 70);
    DocRic = addField(QStringLiteral("DocRic"), 70);

    auto* notice = new QLabel(QStringLiteral("Indicare SOLO UN ELEMENTO DI RICERCA"));
    notice->setObjectName(QStringLiteral("Avviso"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setAutoFillBackground(true);
    QPalette noticePalette = notice->palette();
    noticePalette.setColor(QPalette::Window, QColor(255, 255, 192));
    noticePalette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    notice->setPalette(noticePalette);
    notice->setMargin(6);
    QFont noticeFont = notice->font();
    noticeFont.setBold(true);
    notice->setFont(noticeFont);

    Cerca = new QPushButton(QStringLiteral("Cerca Nominativo"));
    Cerca->setObjectName(QStringLiteral("Cerca"));
    Cerca->setDefault(true);
    Cerca->setMinimumHeight(40);
    connect(Cerca, &QPushButton::clicked, this, [this] { guarded(QStringLiteral("Cerca Nominativo"), [this] { Cerca_Click(); }); });
    Command3 = new QPushButton(QStringLiteral("Esci dal programma"));
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setAutoDefault(false);
    connect(Command3, &QPushButton::clicked, this, &FOPC::exitRequested);

    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(12);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(FieldLabel(QStringLiteral("Nome da cercare (in qualsiasi formato)"), NomeRic), 1, 0);
    grid->addWidget(NomeRic, 1, 1);
    grid->addWidget(FieldLabel(QStringLiteral("Codice Fiscale / Partita Iva"), CFRic), 2, 0);
    grid->addWidget(CFRic, 2, 1);
    grid->addWidget(FieldLabel(QStringLiteral("Numero Documento (passaporto, C. Id. etc)"), DocRic), 3, 0);
    grid->addWidget(DocRic, 3, 1);
    grid->addWidget(notice, 1, 2);
    grid->addWidget(Cerca, 2, 2);
    grid->addWidget(Command3, 3, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 1);
    return frame;
}

// Every field is registered with focus_. tocap and topr also pass trimOnGain, and tocf and topiva
// pass a third callback that runs the tax-code or VAT-number check on the field.
void FOPC::watchFields()
{
    const auto trimOnGain = [](QLineEdit* field) { field->setText(field->text().trimmed()); };
    for (QLineEdit* field : {tocod, torag, toindi, toloca, NomeRic, CFRic, DocRic})
        focus_->watch(field);
    focus_->watch(tocap, trimOnGain);
    focus_->watch(topr, trimOnGain);
    focus_->watch(tocf, {}, [this](QLineEdit* field) { CheckTaxCodeField(ctx_, field); });
    focus_->watch(topiva, {}, [this](QLineEdit* field) { CheckVatNumber(ctx_, field); });
}

// Only KivoError is caught, and it is shown as "Errore num. <number> <description>" under the
// given title. Any other exception passes through to the caller.
template <typename Step>
void FOPC::guarded(const QString& title, Step step)
{
    try {
        step();
    } catch (const KivoError& error) {
        MessageRequest request;
        request.title = title;
        request.icon = MessageIcon::Critical;
        request.text = QStringLiteral("Errore num. %1 %2").arg(error.number).arg(error.description);
        ctx_.dialogs->message(request);
    }
}

// Arrow keys move the selection without emitting itemClicked. The release of Up or Down therefore
// runs LVOpe_Click again on the row just reached. The event is still passed on, so the grid
// handles keys as usual.
bool FOPC::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LVOpe && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            guarded(QStringLiteral("Operatori"), [this] { LVOpe_Click(); });
    }
    return QWidget::eventFilter(watched, event);
}

// The list query goes into the shared grid state that FillGrid reads. LVOpe_Click then selects
// either the pending OperatorToSelect or the row left selected, and loads its detail.
void FOPC::Lista()
{
    ctx_.grid.CurrentSql = QString::fromLatin1(kOperatorListSql);
    ctx_.grid.ReadColumns = QStringList{QString()};
    FillGrid(ctx_, LVOpe);
    LVOpe_Click();
}

// A pending OperatorToSelect, set by Conferma or by a batch start, takes precedence over the
// clicked row. It is cleared here, so the next click reads the grid again. Otherwise the Codice of
// the selected row becomes CurrentOperator; when no value was read, value(0) gives an empty code.
void FOPC::LVOpe_Click()
{
    ctx_.grid.ReadColumns = QStringList{QStringLiteral("Codice")};
    if (!ctx_.app.OperatorToSelect.isEmpty()) {
        SelectGridRow(LVOpe, ctx_.app.OperatorToSelect, QStringLiteral("Codice"));
        ctx_.app.CurrentOperator = ctx_.app.OperatorToSelect;
        ctx_.app.OperatorToSelect.clear();
    } else {
        ReadSelectedRow(ctx_, LVOpe);
        ctx_.app.CurrentOperator = ctx_.grid.ReadValues.value(0);
        SelectGridRow(LVOpe, ctx_.app.CurrentOperator, QStringLiteral("Codice"));
    }
    showOperator();
}

void FOPC::showOperator()
{
    // When no record is found, the fields keep what they showed while CurrentOperator already
    // holds the new code.
    const std::optional<OperatorRecord> record = FindOperator(ctx_.app.Connection, ctx_.app.CurrentOperator);
    if (!record)
        return;
    tocod->setText(record->ocod);
    torag->setText(record->orag);
    topiva->setText(record->opiva);
    tocf->setText(record->ocf);
    toindi->setText(record->oindi);
    tocap->setText(record->ocap);
    toloca->setText(record->oloca);
    topr->setText(record->opr);
    // CurrentOperator and CurrentOperatorName are read back from the fields, so they carry the
    // values as loaded from the record.
    ctx_.app.CurrentOperator = tocod->text();
    ctx_.app.CurrentOperatorName = torag->text();
}

// Prepares a blank detail for a new operator. The fields are cleared to empty, not to the single
// blank that addField puts in them.
void FOPC::Aggiungi()
{
    for (QLineEdit* field : {tocod, torag, tocf, topiva, toindi, toloca, tocap, topr})
        field->clear();
    tocod->setEnabled(true);
}

// Asks first, with No as the default answer, so Enter alone never deletes. After the DELETE the
// current code is cleared, so Lista's selection step reads whatever row the refilled grid has
// selected.
void FOPC::Elimina()
{
    MessageRequest question;
    question.text = QStringLiteral("Confermi l'Eliminazione di questo OPERATORE?");
    question.title = QStringLiteral("Richiesta conferma");
    question.icon = MessageIcon::Information;
    question.buttons = MessageButtons::YesNo;
    question.defaultButton = MessageAnswer::No;
    if (ctx_.dialogs->message(question) != MessageAnswer::Yes)
        return;
    ctx_.app.Connection.execute(QStringLiteral("DELETE From OPE WHERE OCOD=") + SqlQuote(ctx_.app.CurrentOperator));
    ctx_.app.CurrentOperator.clear();
    Lista();
}

// Required fields are checked in this order, and only the first empty one is reported; address,
// postal code and province may stay empty. The result is also kept in valid_, because Aggiorna
// returns nothing and Conferma reads the outcome from there.
bool FOPC::Controlla()
{
    const std::pair<QLineEdit*, const char*> required[] = {
        {tocod, "Codice Operatore non valido."},
        {torag, "Ragione Sociale/Nome  Operatore non valido."},
        {tocf, "Codice Fiscale Operatore non valido."},
        {topiva, "Partita Iva Operatore non valida."},
        {toloca, "Indicare la località"},
    };
    for (const auto& [field, message] : required) {
        if (field->text().isEmpty()) {
            ShowFieldError(ctx_, field, QString::fromUtf8(message));
            valid_ = false;
            return valid_;
        }
    }
    valid_ = true;
    return valid_;
}

void FOPC::Aggiorna()
{
    // Every line edit in the window is uppercased and stripped of leading spaces before the check,
    // including the three search fields.
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->setText(WithoutLeadingBlanks(field->text().toUpper()));
    if (!Controlla())
        return;
    ctx_.app.CurrentOperator = tocod->text();
    storeOperator(tocod->text());
}

void FOPC::storeOperator(const QString& code)
{
    SaveOperator(ctx_.app.Connection, {code, torag->text(), topiva->text(), tocf->text(), toindi->text(), tocap->text(),
                                       toloca->text(), topr->text()});
}

// Putting the code in OperatorToSelect makes Lista select the operator just saved, rather than
// whatever row the refilled grid has selected.
void FOPC::Conferma()
{
    Aggiorna();
    if (!valid_)
        return;
    ctx_.app.OperatorToSelect = ctx_.app.CurrentOperator;
    Lista();
}

// Only one element is searched, tested after trimming: name first, then tax code, then document.
// Fields of lower priority are cleared so the window shows what was searched. For example, with
// the name blank, CFRic "X" and DocRic "Y", the kind is "C", DocRic is cleared and "X" is
// searched. When all three are blank the user is told and nothing runs.
void FOPC::Cerca_Click()
{
    QLineEdit* chosen = nullptr;
    if (!NomeRic->text().trimmed().isEmpty()) {
        ctx_.search.SearchKind = QStringLiteral("N");
        chosen = NomeRic;
        CFRic->clear();
        DocRic->clear();
    } else if (!CFRic->text().trimmed().isEmpty()) {
        ctx_.search.SearchKind = QStringLiteral("C");
        chosen = CFRic;
        DocRic->clear();
    } else if (!DocRic->text().trimmed().isEmpty()) {
        ctx_.search.SearchKind = QStringLiteral("D");
        chosen = DocRic;
    }
    if (!chosen) {
        ctx_.dialogs->inform(QStringLiteral("Indicare un elemento per la ricerca tra Nome, Codice Fiscale o Documento"),
                             QStringLiteral("Cerca Nominativo"), MessageIcon::Information);
        return;
    }
    // A fresh run id, also used as the outcome's run id, the current operator and a zeroed hit
    // count are put in ctx_.search before NameSearch is given the context.
    ctx_.search.RunId = NewRunId(ctx_);
    ctx_.search.OutcomeRunId = ctx_.search.RunId;
    ctx_.search.OperatorCode = ctx_.app.CurrentOperator;
    ctx_.search.HitCount = 0;
    try {
        NameSearch(ctx_, chosen->text().trimmed());
    } catch (const KivoError& error) {
        // Only a failed search is handled here. Any other KivoError is rethrown to guarded, which
        // reports it.
        if (error.kind != ErrorKind::SearchFailed)
            throw;
        // No outcome window: an outcome would read as "not listed".
        ctx_.dialogs->message({SearchNotCarriedOutText(error.description), QStringLiteral("Cerca Nominativo"),
                               MessageIcon::Critical});
        return;
    }
    handOverToOutcome(chosen->text().trimmed());
}

void FOPC::handOverToOutcome(const QString& searchedText)
{
    // The outcome window belongs to the main window's side; a register on its own hands over to none.
    if (ctx_.navigation)
        ctx_.navigation->showOutcome(searchedText);
}
