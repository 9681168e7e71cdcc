/*
 * Lists new hits on subjects that still await a decision, filtered by operator, and lets the user
 * open a hit's detail or decide it. ShowNewHitsWindow creates or reuses the window, and Load fills
 * the operator combo and then the grid; each later change of operator lists again. Each grid item
 * carries the index of its NewHitRow in rows_, so the current item and each decision map back to
 * their row whatever order the grid shows. Opening a detail puts the hit's data into ctx_.search
 * and restores the earlier search when the detail window is destroyed. A decision removes the
 * hit's item unless it is "Da verificare".
 */
#include "gui/monitoring/NewHitsWindow.h"

#include "data/OperatorRecords.h"
#include "gui/widgets/ChildWindows.h"
#include "gui/widgets/GridModule.h"
#include "gui/widgets/WindowParts.h"
#include "platform/KivoError.h"
#include "search/DetailRequest.h"
#include "search/SearchFailure.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlField>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// The key that identifies this window to ShowChildWindow and CloseChildWindow.
const QString kKey = QStringLiteral("FNUOVI");
const QString kTitle = QStringLiteral("Nuovi riscontri");
// Stored on column 0 of each item: the index of its row in rows_. It stays with the item, not with
// its position, when the grid is sorted.
constexpr int kRowIndexRole = Qt::UserRole + 1;

// The window deletes itself on close, and the QPointer then reads null, so ShowNewHitsWindow
// builds a new one.
QPointer<FNuovi> openNewHitsWindow;

// The grid's columns: captions beginning with "Data" sort by the date, not by the text.
QSqlRecord GridFields()
{
    QSqlRecord fields;
    // Nine columns, in the order GridRecord sets their values, since it fills them by position.
    const std::pair<const char*, QMetaType::Type> columns[] = {
        {"Operatore", QMetaType::QString},          {"Soggetto", QMetaType::QString},
        {"Tipo", QMetaType::QString},               {"Lista", QMetaType::QString},
        {"Id", QMetaType::QString},                 {"Nominativo in lista", QMetaType::QString},
        {"Data lista precedente", QMetaType::QDate}, {"Data lista attuale", QMetaType::QDate},
        {"Data controllo", QMetaType::QDateTime},
    };
    for (const auto& [name, type] : columns)
        fields.append(QSqlField(QLatin1String(name), QMetaType(type)));
    return fields;
}

// Any text that is not in yyyy-MM-dd form gives an invalid QDate.
QDate ListDate(const QString& stored)
{
    return QDate::fromString(stored, QStringLiteral("yyyy-MM-dd"));
}

QSqlRecord GridRecord(const QSqlRecord& fields, const NewHitRow& row)
{
    // A copy of the field layout, filled by position. "Soggetto" shows the searched text when
    // there is one, otherwise the subject.
    QSqlRecord record = fields;
    const QVariant values[] = {row.operatorCode,
                               row.searchedText.isEmpty() ? row.subject : row.searchedText,
                               SearchKindText(row.searchKind),
                               row.newHit.hit.list,
                               row.newHit.hit.listId,
                               row.newHit.hit.name,
                               ListDate(row.newHit.listDateBefore),
                               ListDate(row.newHit.listDateAfter),
                               ParseDecisionTime(row.screenedAt)};
    for (int field = 0; field < record.count(); ++field)
        record.setValue(field, values[field]);
    return record;
}

}  // namespace

FNuovi::FNuovi(AppContext& ctx, NewHitsActions actions, QWidget* parent)
    : QWidget(parent), ctx_(ctx), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("FNuovi"));
    // Closing destroys the window, and openNewHitsWindow is cleared with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);

    LVNuovi = SortableGrid(ctx_, this, QStringLiteral("LVNuovi"));
    // The filter takes Enter and F2 on the grid before the tree widget handles them.
    LVNuovi->installEventFilter(this);
    connect(LVNuovi, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedDetail(); });
    lbConteggio = new QLabel(this);
    lbConteggio->setObjectName(QStringLiteral("lbConteggio"));
    auto* hint = new QLabel(QStringLiteral("Invio o doppio clic: scheda dettaglio; F2: valutazione"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TitleLabel(this, kTitle));
    layout->addWidget(buildFilter());
    layout->addWidget(hint);
    layout->addWidget(LVNuovi, 1);
    layout->addWidget(lbConteggio);
    layout->addWidget(buildButtons());
    // Tab goes from the operator combo to the grid and then through the three buttons, in order.
    QWidget* previous = cbOperatore;
    for (QWidget* next : std::initializer_list<QWidget*>{LVNuovi, CmDettaglio, CmValuta, CmChiudi}) {
        setTabOrder(previous, next);
        previous = next;
    }
    // The window opens on the list: the keys move among the hits at once.
    setFocusProxy(LVNuovi);
}

QWidget* FNuovi::buildFilter()
{
    auto* row = new QWidget(this);
    cbOperatore = new QComboBox(row);
    cbOperatore->setObjectName(QStringLiteral("cbOperatore"));
    cbOperatore->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbOperatore->setMinimumContentsLength(24);
    // Each change of operator lists again. listAndReport turns a failure into a message, so the
    // combo stays usable.
    connect(cbOperatore, &QComboBox::currentIndexChanged, this, [this] { listAndReport(); });
    auto* label = new QLabel(QStringLiteral("&Operatore"), row);
    label->setBuddy(cbOperatore);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(cbOperatore, 1);
    layout->addStretch(1);
    return row;
}

QWidget* FNuovi::buildButtons()
{
    auto* row = new QWidget(this);
    CmDettaglio = NamedButton(row, QStringLiteral("CmDettaglio"), QStringLiteral("Scheda dettaglio"));
    CmValuta = NamedButton(row, QStringLiteral("CmValuta"), QStringLiteral("Valuta..."));
    CmChiudi = NamedButton(row, QStringLiteral("CmChiudi"), QStringLiteral("Chiudi"));
    CmDettaglio->setDefault(true);
    connect(CmDettaglio, &QPushButton::clicked, this, [this] { OpenSelectedDetail(); });
    connect(CmValuta, &QPushButton::clicked, this, [this] { DecideSelected(); });
    connect(CmChiudi, &QPushButton::clicked, this, [this] { closeWindow(); });
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    for (QPushButton* button : {CmDettaglio, CmValuta, CmChiudi})
        layout->addWidget(button);
    return row;
}

void FNuovi::Load()
{
    // A KivoError thrown by either query leaves Load, and ShowNewHitsWindow reports it.
    fillOperators(NewHitRows(SubjectsWithNewHits(ctx_.app.Connection)));
    Lista();
}

void FNuovi::fillOperators(const std::vector<NewHitRow>& rows)
{
    // Filled without listing at every item; Load lists once at the end.
    const QSignalBlocker quiet(cbOperatore);
    // The chosen operator is kept by its code. If that code is gone after the refill, findData
    // returns -1 and std::max picks index 0, "Tutti gli operatori".
    const QString chosen = cbOperatore->currentData().toString();
    cbOperatore->clear();
    cbOperatore->addItem(QStringLiteral("Tutti gli operatori"), QString());
    for (const QString& code : OperatorsOf(rows))
        cbOperatore->addItem(operatorText(code), code);
    cbOperatore->setCurrentIndex(std::max(0, cbOperatore->findData(chosen)));
}

QString FNuovi::operatorText(const QString& code) const
{
    // The codes and names are read again on each call. The match ignores case, and the name is
    // shown trimmed; with no match only the code is shown.
    for (const auto& [registered, name] : OperatorCodesAndNames(ctx_.app.Connection)) {
        if (registered.compare(code, Qt::CaseInsensitive) == 0)
            return code + QStringLiteral(" - ") + name.trimmed();
    }
    return code;
}

void FNuovi::Lista()
{
    // The filter is the data of the selected combo item, that is, an operator code.
    rows_ = NewHitRows(SubjectsWithNewHits(ctx_.app.Connection, cbOperatore->currentData().toString()));
    showRows();
}

void FNuovi::showRows()
{
    GridRows data{GridFields(), {}};
    for (const NewHitRow& row : rows_)
        data.rows.push_back(GridRecord(data.fields, row));
    FillGridFromRows(ctx_, LVNuovi, data);
    // Index i is stored on the item at position i once the grid is filled, pairing each item with
    // rows_[i].
    for (int index = 0; index < LVNuovi->topLevelItemCount(); ++index)
        LVNuovi->topLevelItem(index)->setData(0, kRowIndexRole, index);
    // The first hit is made current, so Enter and F2 act on it at once.
    if (LVNuovi->topLevelItemCount() > 0)
        LVNuovi->setCurrentItem(LVNuovi->topLevelItem(0));
    showCount();
}

void FNuovi::showCount()
{
    const int count = LVNuovi->topLevelItemCount();
    lbConteggio->setText(count == 0 ? QStringLiteral("Nessun nuovo riscontro da valutare")
                                    : QStringLiteral("Nuovi riscontri da valutare: %1").arg(count));
    // With no hits both actions are disabled; selectedRow would also return null.
    CmDettaglio->setEnabled(count > 0);
    CmValuta->setEnabled(count > 0);
}

void FNuovi::listAndReport()
{
    try {
        Lista();
    } catch (const KivoError& error) {
        ctx_.dialogs->message({QStringLiteral("Errore num. %1 %2").arg(error.number).arg(error.description), kTitle,
                               MessageIcon::Critical});
    }
}

// Null when there is no current item or when its stored index falls outside rows_.
const NewHitRow* FNuovi::selectedRow() const
{
    const QTreeWidgetItem* item = LVNuovi->currentItem();
    if (!item)
        return nullptr;
    const int index = item->data(0, kRowIndexRole).toInt();
    return index >= 0 && index < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(index)] : nullptr;
}

void FNuovi::OpenSelectedDetail()
{
    const NewHitRow* row = selectedRow();
    if (!row)
        return;
    // A failed request leaves the search, and the detail window open on it, as they were.
    const SearchRun previous = ctx_.search;
    takeOverSearchFor(*row);
    // A failing request leaves this window open and usable, as the outcome window does.
    try {
        FetchDetail(ctx_);
    } catch (const KivoError& error) {
        ctx_.search = previous;
        ctx_.dialogs->message({RequestFailureText(error, ctx_.service), QStringLiteral("Dettaglio ricerca"),
                               MessageIcon::Critical});
        return;
    }
    // showDetail returns the detail window, and the earlier search is restored when that window is
    // destroyed.
    giveBackSearchWhenClosed(actions_.showDetail(ctx_, operatorText(row->operatorCode)));
}

void FNuovi::takeOverSearchFor(const NewHitRow& row)
{
    // The detail window and its report read the current search: its operator, subject and list
    // dates name whose hit it is and which decision it carries. While it shows a new hit they are
    // the subject's; the outcome window's search is kept to be given back when it closes.
    if (!detail_)
        searchBefore_ = ctx_.search;
    SearchRun& search = ctx_.search;
    search.OperatorCode = row.operatorCode;
    search.OutcomeSubject = row.subject;
    search.SearchKind = row.searchKind;
    search.Found = true;
    search.ListDateUE = row.listDates.ue;
    search.ListDateUSA = row.listDates.usa;
    search.ListDateTALEB = row.listDates.taleb;
    search.SelectedList = row.newHit.hit.list;
    search.SelectedId = row.newHit.hit.listId;
    search.SelectedName = row.newHit.hit.name;
}

void FNuovi::giveBackSearchWhenClosed(QWidget* detail)
{
    // A null window, or the same detail window again, adds no second connection, so the search is
    // restored once.
    if (!detail || detail == detail_)
        return;
    detail_ = detail;
    // The context outlives every window: the search is given back even when this window has gone.
    connect(detail, &QObject::destroyed, detail, [&ctx = ctx_, before = searchBefore_] { ctx.search = before; });
}

QDialog* FNuovi::DecideSelected()
{
    const NewHitRow* row = selectedRow();
    // At most one decision dialog is open at a time. With no selection or a visible dialog,
    // nothing opens and null is returned.
    if (!row || (dialog_ && dialog_->isVisible()))
        return nullptr;
    dialog_ = actions_.decide(ctx_, row->proposal(), this, [this](const HitDecision& decision) { removeDecided(decision); });
    return dialog_;
}

void FNuovi::removeDecided(const HitDecision& decision)
{
    // "Da verificare" leaves the hit as undecided as it was.
    if (decision.decision == kDecisionToVerify)
        return;
    for (int index = 0; index < LVNuovi->topLevelItemCount(); ++index) {
        QTreeWidgetItem* item = LVNuovi->topLevelItem(index);
        const int rowIndex = item->data(0, kRowIndexRole).toInt();
        const NewHitRow& row = rows_[static_cast<size_t>(rowIndex)];
        const HitKey key = row.key();
        // Matching uses operator, subject, list and list id. Only the first matching item is
        // removed, and the count is refreshed even when no item matched.
        if (key.operatorCode == decision.hit.operatorCode && key.subject == decision.hit.subject &&
            key.list == decision.hit.list && key.listId == decision.hit.listId) {
            delete LVNuovi->takeTopLevelItem(index);
            break;
        }
    }
    showCount();
}

void FNuovi::keyPressEvent(QKeyEvent* event)
{
    // A bare Escape closes the window the same way "Chiudi" does. Other keys go to
    // PressDefaultButton first, then to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeWindow();
        return;
    }
    if (!PressDefaultButton(this, event))
        QWidget::keyPressEvent(event);
}

bool FNuovi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LVNuovi && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only bare Return or Enter and bare F2 are taken. Returning true keeps the tree widget
        // from handling them as well.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            OpenSelectedDetail();
            return true;
        }
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            DecideSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FNuovi::closeWindow()
{
    CloseChildWindow(ctx_, this, kKey);
}

void ShowNewHitsWindow(AppContext& ctx, NewHitsActions actions)
{
    FNuovi* window = openNewHitsWindow;
    // The open window is reused only while it is visible and belongs to the same context;
    // otherwise a new one replaces it.
    if (!window || !window->isVisible() || &window->context() != &ctx) {
        window = new FNuovi(ctx, std::move(actions));
        openNewHitsWindow = window;
    }
    ShowChildWindow(ctx, window, kKey);
    try {
        // Load runs on every call, so showing the window again refreshes its lists. A failure
        // shows a message and leaves the window open.
        window->Load();
    } catch (const KivoError& error) {
        ctx.dialogs->message({QStringLiteral("Errore num. %1 %2").arg(error.number).arg(error.description), kTitle,
                              MessageIcon::Critical});
    }
}
