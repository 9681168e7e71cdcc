/*
 * Keeps screened subjects in soggetti_controllati, one row per (ocod, soggetto, tipo) as the
 * unique index enforces, with hits and new hits packed into the text columns riscontri and nuovi
 * by the encode and decode helpers. SelectSubjects is the single reader: it selects kColumns in
 * their fixed order, and SubjectFromRecord maps them by position. RememberScreening upserts a
 * subject from a fresh search, StoreRescreenings rewrites rows after a re-screening inside one
 * exclusively block, and SubjectsWithNewHits reads rows back and keeps only new hits that still
 * hit and have no final decision.
 */
#include "data/ScreenedSubjects.h"

#include "data/AddedTables.h"
#include "data/HitDecisions.h"
#include "data/SqlText.h"
#include "platform/KivoError.h"

#include <QStringList>
#include <algorithm>

namespace {

// The same table and key as the schema file, for databases made before it had them.
const QStringList kCreateStatements = {
    QStringLiteral("CREATE TABLE soggetti_controllati (ocod TEXT NOT NULL, soggetto TEXT NOT NULL, "
                   "tipo TEXT NOT NULL, testo TEXT, dataora TEXT NOT NULL, dataue TEXT, datausa TEXT, "
                   "datataleb TEXT, riscontri TEXT, nuovi TEXT)"),
    QStringLiteral("CREATE UNIQUE INDEX soggetti_controllati_chiave ON soggetti_controllati (ocod, soggetto, tipo)"),
};

// This order is the one SubjectFromRecord reads by position and RememberScreening gives its values
// in; changing one means changing both.
const QString kColumns =
    QStringLiteral("ocod, soggetto, tipo, testo, dataora, dataue, datausa, datataleb, riscontri, nuovi");

// Hits are kept in one text column, a line per hit and a tab between its fields: both engines
// store it alike, and a subject's row is read and written whole.
constexpr QChar kFieldSeparator = u'\t';
// The newline is the hit separator, so no field may contain one; FieldText sees to that.
constexpr QChar kHitSeparator = u'\n';

// Rows moved to new list dates by one statement: a statement of a few tens of kilobytes.
constexpr std::size_t kKeysPerStatement = 500;

// Any tab, newline or carriage return inside a value becomes a blank, so a value can never split a
// line or a field when read back; a name "A<tab>B" is stored as "A B".
QString FieldText(const QString& value)
{
    QString text = value;
    for (QChar& c : text) {
        if (c == kFieldSeparator || c == kHitSeparator || c == u'\r')
            c = u' ';
    }
    return text;
}

QString EncodeFields(const QStringList& fields)
{
    QStringList cleaned;
    for (const QString& field : fields)
        cleaned << FieldText(field);
    return cleaned.join(kFieldSeparator);
}

// Each line's fields, padded to `count` so that a damaged line cannot index past its end.
std::vector<QStringList> DecodeLines(const QString& text, qsizetype count)
{
    std::vector<QStringList> lines;
    // Empty lines are skipped, so an empty or NULL column gives no hits rather than one empty hit.
    for (const QString& line : text.split(kHitSeparator, Qt::SkipEmptyParts)) {
        // Fields beyond `count` are kept in the list and ignored by the callers.
        QStringList fields = line.split(kFieldSeparator);
        while (fields.size() < count)
            fields << QString();
        lines.push_back(fields);
    }
    return lines;
}

// Three fields per line, list, id and name, which DecodeHits reads back in that order.
QString EncodeHits(const std::vector<ScreenedHit>& hits)
{
    QStringList lines;
    for (const ScreenedHit& hit : hits)
        lines << EncodeFields({hit.list, hit.listId, hit.name});
    return lines.join(kHitSeparator);
}

std::vector<ScreenedHit> DecodeHits(const QString& text)
{
    std::vector<ScreenedHit> hits;
    for (const QStringList& f : DecodeLines(text, 3))
        hits.push_back({f[0], f[1], f[2]});
    return hits;
}

// Five fields per line, in the order DecodeNewHits reads them: list, id, name, date before, date
// after.
QString EncodeNewHits(const std::vector<NewHit>& hits)
{
    QStringList lines;
    for (const NewHit& h : hits)
        lines << EncodeFields({h.hit.list, h.hit.listId, h.hit.name, h.listDateBefore, h.listDateAfter});
    return lines.join(kHitSeparator);
}

std::vector<NewHit> DecodeNewHits(const QString& text)
{
    std::vector<NewHit> hits;
    for (const QStringList& f : DecodeLines(text, 5))
        hits.push_back({{f[0], f[1], f[2]}, f[3], f[4]});
    return hits;
}

// Reads by position in kColumns order: 5 to 7 are the three list dates, 8 and 9 the encoded hits
// and new hits; a NULL column reads as an empty text.
ScreenedSubject SubjectFromRecord(const QSqlRecord& row)
{
    const auto text = [&](int column) { return row.value(column).toString(); };
    return {text(0),
            text(1),
            text(2),
            text(3),
            text(4),
            {text(5), text(6), text(7)},
            DecodeHits(text(8)),
            DecodeNewHits(text(9))};
}

// `condition` is appended right after the table name, so it must be empty or begin with a blank
// and WHERE. The default order by key is what gives SubjectsWithNewHits its by-operator, then
// subject order.
std::vector<ScreenedSubject> SelectSubjects(const Database& db, const QString& condition,
                                            const QString& order = QStringLiteral("ocod, soggetto, tipo"))
{
    QSqlQuery query = db.select(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM soggetti_controllati") +
                                condition + QStringLiteral(" ORDER BY ") + order);
    std::vector<ScreenedSubject> subjects;
    while (query.next())
        subjects.push_back(SubjectFromRecord(query.record()));
    return subjects;
}

QString KeyCondition(const QString& operatorCode, const QString& subject, const QString& searchKind)
{
    return QStringLiteral(" WHERE ocod=") + SqlQuote(operatorCode) + QStringLiteral(" AND soggetto=") +
           SqlQuote(subject) + QStringLiteral(" AND tipo=") + SqlQuote(searchKind);
}

QString NowText()
{
    return FormatDecisionTime(QDateTime::currentDateTime());
}

// Compares only list and id, so a new hit whose listed name has since changed still counts as hit.
bool StillHit(const ScreenedSubject& subject, const ScreenedHit& hit)
{
    return std::any_of(subject.hits.begin(), subject.hits.end(),
                       [&](const ScreenedHit& h) { return h.sameEntry(hit); });
}

// One decision lookup per new hit; no decision, or a latest one still at kDecisionToVerify, counts
// as undecided.
bool Undecided(const Database& db, const ScreenedSubject& subject, const ScreenedHit& hit)
{
    const auto latest = LatestDecision(db, {subject.operatorCode, subject.subject, hit.list, hit.listId});
    return !latest || latest->decision == kDecisionToVerify;
}

}  // namespace

// Only the three exact upper-case codes match; "ue" or any other code gives an empty date.
QString ScreeningListDates::of(const QString& list) const
{
    if (list == QLatin1String("UE"))
        return ue;
    if (list == QLatin1String("USA"))
        return usa;
    if (list == QLatin1String("TALEB"))
        return taleb;
    return {};
}

bool ScreeningListDates::laterThan(const ScreeningListDates& earlier) const
{
    // "yyyy-MM-dd" sorts as the dates do; an empty date sorts before every one.
    return ue > earlier.ue || usa > earlier.usa || taleb > earlier.taleb;
}

void EnsureScreenedSubjectsTable(const Database& db)
{
    EnsureTable(db, QStringLiteral("soggetti_controllati"), kCreateStatements);
}

void RememberScreening(const Database& db, ScreenedSubject subject)
{
    // An empty dateTime is replaced by the current time, so callers without a stored time need not
    // set one.
    if (subject.dateTime.isEmpty())
        subject.dateTime = NowText();
    // nuovi is given empty only for a row that is new: the conflict update below leaves that
    // column out, so an existing row keeps its new hits.
    const QStringList values = {subject.operatorCode,   subject.subject,        subject.searchKind,
                                subject.searchedText,   subject.dateTime,       subject.listDates.ue,
                                subject.listDates.usa,  subject.listDates.taleb, EncodeHits(subject.hits),
                                QString()};
    QStringList quoted;
    for (const QString& value : values)
        quoted << SqlQuote(value);
    // One statement, so that two workstations screening the same subject at once cannot both add it.
    db.execute(QStringLiteral("INSERT INTO soggetti_controllati (") + kColumns + QStringLiteral(") VALUES (") +
               quoted.join(u',') +
               QStringLiteral(") ON CONFLICT (ocod, soggetto, tipo) DO UPDATE SET testo=excluded.testo, "
                              "dataora=excluded.dataora, dataue=excluded.dataue, datausa=excluded.datausa, "
                              "datataleb=excluded.datataleb, riscontri=excluded.riscontri"));
}

std::optional<ScreenedSubject> FindScreenedSubject(const Database& db, const QString& operatorCode,
                                                   const QString& subject, const QString& searchKind)
{
    // The key is unique, so at most one row comes back.
    std::vector<ScreenedSubject> found = SelectSubjects(db, KeyCondition(operatorCode, subject, searchKind));
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<ScreenedSubject> SubjectsDue(const Database& db, const ScreeningListDates& current, bool all)
{
    // SQLite keeps rows in the order they were added: updated in that order, the rows of a batch
    // share their pages, and a batch's commit writes tens of pages instead of a thousand.
    const QString order = db.kind() == DatabaseKind::SQLite ? QStringLiteral("rowid") : QStringLiteral("ocod, soggetto, tipo");
    // With `all` no date is tested and every row is returned.
    if (all)
        return SelectSubjects(db, {}, order);
    QStringList older;
    const std::pair<const char*, QString> columns[] = {
        {"dataue", current.ue}, {"datausa", current.usa}, {"datataleb", current.taleb}};
    for (const auto& [column, date] : columns) {
        const QString name = QLatin1String(column);
        // A column is older when NULL or less than the current date as text; the parts are joined
        // only by OR, so no parentheses are needed and one older list is enough. When a current
        // date is empty, nothing sorts below it and only rows with that column NULL qualify
        // through it.
        older << QStringLiteral("%1 IS NULL OR %1<%2").arg(name, SqlQuote(date));
    }
    return SelectSubjects(db, QStringLiteral(" WHERE ") + older.join(QStringLiteral(" OR ")), order);
}

void StoreRescreenings(const Database& db, const Rescreenings& screened)
{
    // One time for the whole run: every row updated here gets the same dataora.
    const QString now = SqlQuote(NowText());
    const QString dates = QStringLiteral(", dataue=") + SqlQuote(screened.listDates.ue) + QStringLiteral(", datausa=") +
                          SqlQuote(screened.listDates.usa) + QStringLiteral(", datataleb=") +
                          SqlQuote(screened.listDates.taleb);
    db.exclusively([&] {
        // Changed rows get hits and new hits rewritten along with the dates, one statement each,
        // keyed exactly by their three columns.
        for (const ScreenedSubject& s : screened.changed) {
            db.execute(QStringLiteral("UPDATE soggetti_controllati SET dataora=") + now + dates + QStringLiteral(", riscontri=") +
                       SqlQuote(EncodeHits(s.hits)) + QStringLiteral(", nuovi=") + SqlQuote(EncodeNewHits(s.newHits)) +
                       KeyCondition(s.operatorCode, s.subject, s.searchKind));
        }
        // Most subjects hit what they hit before: their rows are moved to the new dates many at a time.
        for (std::size_t first = 0; first < screened.unchanged.size(); first += kKeysPerStatement) {
            // Batch bounds: 1200 unchanged subjects give statements for indexes 0 to 499, 500 to
            // 999 and 1000 to 1199.
            const std::size_t end = std::min(first + kKeysPerStatement, screened.unchanged.size());
            QStringList keys;
            for (std::size_t i = first; i < end; ++i) {
                const ScreenedSubject& s = screened.unchanged[i];
                // Each key is a quoted row value (ocod, soggetto, tipo); column1 to column3 are
                // the names the VALUES list gives its columns.
                keys << u'(' + SqlQuote(s.operatorCode) + u',' + SqlQuote(s.subject) + u',' + SqlQuote(s.searchKind) + u')';
            }
            // A sub-select, not IN (VALUES ...) itself, which SQLite answers by reading the whole table.
            db.execute(QStringLiteral("UPDATE soggetti_controllati SET dataora=") + now + dates +
                       QStringLiteral(" WHERE (ocod, soggetto, tipo) IN (SELECT column1, column2, column3 FROM (VALUES ") +
                       keys.join(u',') + QStringLiteral(") AS chiavi)"));
        }
    });
}

// The "yyyy-MM-dd" texts sort as dates; with no undecided hit or no date, latest stays empty and
// the returned QDate is invalid.
QDate SubjectWithNewHits::listUpdate() const
{
    QString latest;
    for (const NewHit& h : undecided)
        latest = std::max(latest, h.listDateAfter);
    return QDate::fromString(latest, QStringLiteral("yyyy-MM-dd"));
}

std::vector<SubjectWithNewHits> SubjectsWithNewHits(const Database& db, const QString& operatorCode)
{
    // Rows whose nuovi is NULL or empty are left out by the query before any decoding.
    QString condition = QStringLiteral(" WHERE nuovi IS NOT NULL AND nuovi<>''");
    // A blank or all-space operatorCode means every operator; otherwise the trimmed code matches
    // ocod whatever the case.
    if (!operatorCode.trimmed().isEmpty())
        condition += QStringLiteral(" AND upper(ocod)=upper(") + SqlQuote(operatorCode.trimmed()) + u')';
    std::vector<SubjectWithNewHits> listed;
    for (ScreenedSubject& subject : SelectSubjects(db, condition)) {
        SubjectWithNewHits entry{subject, {}};
        for (const NewHit& h : subject.newHits) {
            // A new hit is listed only while the subject still hits that entry and nobody has
            // taken a decision other than to verify; the others stay in nuovi but are not shown.
            if (StillHit(subject, h.hit) && Undecided(db, subject, h.hit))
                entry.undecided.push_back(h);
        }
        // Subjects left with no undecided hit are dropped, so every entry returned has at least
        // one row to show.
        if (!entry.undecided.empty())
            listed.push_back(std::move(entry));
    }
    return listed;
}
