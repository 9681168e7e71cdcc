/*
 * Re-screens remembered subjects while holding the shared MassaRunLock. It reads the service's
 * current list dates, selects the due subjects, fails those whose text cannot be searched, and
 * searches the rest in batches with up to two requests in flight. Each finished batch is compared
 * with the stored screenings (CompareScreenings), written back in one store, and its changes are
 * logged and collected with the current decisions. At the end the changes are sorted, a PDF report
 * is written if there is any change, and totals are logged. Run holds the state every step shares:
 * the log opened at construction and the outcome that each step fills.
 */
#include "massa/Rescreening.h"

#include "data/HitDecisions.h"
#include "massa/MassaRunLock.h"
#include "massa/RescreeningReport.h"
#include "platform/KivoError.h"
#include "search/BatchSearch.h"
#include "search/NameSearch.h"
#include "search/ServiceStatusCheck.h"

#include <algorithm>
#include <array>
#include <deque>
#include <tuple>
#include <future>
#include <optional>

namespace {

bool Contains(const std::vector<ScreenedHit>& hits, const ScreenedHit& hit)
{
    // Matches by sameEntry, not by ==, so two hits on the same entry count as one.
    return std::any_of(hits.begin(), hits.end(), [&](const ScreenedHit& h) { return h.sameEntry(hit); });
}

QString SubjectLabel(const ScreenedSubject& s)
{
    return s.operatorCode + QStringLiteral(" - ") + s.subject;
}

// The service's current list dates, from its state page (read as the status bar reads it; the age
// limit plays no part here); the list it calls ONU is TALEB in answers.
std::optional<ScreeningListDates> CurrentListDates(const AppContext& ctx, QString& problem)
{
    // An age limit of ten years, so no list is rejected for its age; only the dates are taken from
    // the report.
    constexpr int kAnyAge = 3650;
    const ServiceStatusReport report = JudgeServiceStatus(FetchServiceStatus(ctx.service), QDate::currentDate(), kAnyAge);
    ScreeningListDates dates;
    for (const ListAge& list : report.lists) {
        // Dates are kept as yyyy-MM-dd text; a list with any other name is ignored.
        const QString date = list.date.toString(QStringLiteral("yyyy-MM-dd"));
        if (list.name == QLatin1String("UE"))
            dates.ue = date;
        else if (list.name == QLatin1String("USA"))
            dates.usa = date;
        else if (list.name == QLatin1String("ONU"))
            dates.taleb = date;
    }
    // If the service is out of reach or any of the three dates is missing, there is no result; the
    // report's own problem, when it has one, follows after ": ".
    if (!report.reachable || dates.ue.isEmpty() || dates.usa.isEmpty() || dates.taleb.isEmpty()) {
        problem = QStringLiteral("il servizio di ricerca non indica le date delle liste in uso") +
                  (report.problem.isEmpty() ? QString() : QStringLiteral(": ") + report.problem);
        return std::nullopt;
    }
    return dates;
}

class Run {
public:
    Run(AppContext& ctx, const RescreenRequest& request, MassaProgress& progress, const QDateTime& now)
        : ctx_(ctx), request_(request), progress_(progress), now_(now), log_(ctx.programDir, now)
    {
        // Set before any step runs, so every return, the Busy one included, carries the log path.
        outcome_.logPath = log_.path();
    }

    RescreenOutcome execute();

private:
    std::vector<ScreenedSubject> searchableOnly(std::vector<ScreenedSubject> due);
    void screenAgain(const std::vector<ScreenedSubject>& subjects);
    std::optional<BatchOutcome> awaitBatch(std::future<BatchOutcome>& request, const std::vector<ScreenedSubject>& subjects,
                                           qsizetype first, qsizetype count);
    void storeBatch(const std::vector<ScreenedSubject>& subjects, qsizetype first, const BatchOutcome& searched);
    void fail(const ScreenedSubject& subject, const QString& reason);
    void stop(RescreenEnding ending, const QString& reason, qsizetype subjectsLeft);
    void writeReport();
    QString decisionOf(const ScreenedSubject& subject, const ScreenedHit& hit) const;

    AppContext& ctx_;
    const RescreenRequest& request_;
    MassaProgress& progress_;
    QDateTime now_;
    RescreenLog log_;
    RescreenOutcome outcome_;
};

RescreenOutcome Run::execute()
{
    // The lock lives until execute returns; on refusal nothing is written to the log.
    MassaRunLock lock(ctx_.programDir);
    if (!lock.held()) {
        outcome_.ending = RescreenEnding::Busy;
        outcome_.problem = MassaBusyMessage(lock);
        return outcome_;
    }
    QString problem;
    const std::optional<ScreeningListDates> current = CurrentListDates(ctx_, problem);
    // The start is logged even when the dates are missing, with empty dates.
    log_.started(current.value_or(ScreeningListDates{}), request_.all);
    if (!current) {
        outcome_.ending = RescreenEnding::NoListDates;
        outcome_.problem = problem;
        log_.stopped(problem);
        return outcome_;
    }
    outcome_.listDates = *current;
    std::vector<ScreenedSubject> due = SubjectsDue(ctx_.app.Connection, *current, request_.all);
    // Counts every due subject, including those searchableOnly fails, so this total is the
    // progress total.
    outcome_.due = int(due.size());
    progress_.recordsCounted(outcome_.due);
    screenAgain(searchableOnly(std::move(due)));
    // Subjects are searched in the order their rows are stored; the report goes by operator and subject.
    std::sort(outcome_.changes.begin(), outcome_.changes.end(), [](const RescreenChange& a, const RescreenChange& b) {
        return std::tie(a.subject.operatorCode, a.subject.subject, a.subject.searchKind) <
               std::tie(b.subject.operatorCode, b.subject.subject, b.subject.searchKind);
    });
    if (!outcome_.changes.empty())
        writeReport();
    log_.totals(outcome_);
    return outcome_;
}

// A subject whose text cannot be sent again (never one that a search accepted) fails alone.
std::vector<ScreenedSubject> Run::searchableOnly(std::vector<ScreenedSubject> due)
{
    std::vector<ScreenedSubject> searchable;
    searchable.reserve(due.size());
    for (ScreenedSubject& s : due) {
        const QString text = NormaliseSearchText(s.searchedText);
        // Text that is empty after trimming, or longer than kMaxSearchTextLength, is never sent;
        // fail only records it, and its row is not stored, so it stays due.
        if (text.trimmed().isEmpty() || text.size() > kMaxSearchTextLength)
            fail(s, QStringLiteral("il testo cercato non si può cercare di nuovo"));
        else
            searchable.push_back(std::move(s));
    }
    return searchable;
}

// While a batch is compared and stored, the next two are being searched, each on a connection of
// its own: the service answers them on two of its threads and this program works meanwhile.
void Run::screenAgain(const std::vector<ScreenedSubject>& subjects)
{
    // texts[i] belongs to subjects[i]; a batch's first and count index both lists.
    QStringList texts;
    texts.reserve(qsizetype(subjects.size()));
    for (const ScreenedSubject& s : subjects)
        texts << NormaliseSearchText(s.searchedText);
    constexpr std::size_t kInFlight = 2;
    // Two contexts that take only the service from ctx_, one per request that may be in flight.
    std::array<AppContext, kInFlight> connections;
    for (AppContext& c : connections)
        c.service = ctx_.service;
    struct Request {
        qsizetype first = 0;
        qsizetype count = 0;
        std::future<BatchOutcome> outcome;
    };
    std::deque<Request> inFlight;
    qsizetype asked = 0;
    std::size_t sent = 0;
    // A connection is used again only once its earlier request has been taken from the front.
    const auto askMore = [&] {
        // BatchLength sets each batch's size. With batches A, B and C, A goes to connection 0 and
        // B to connection 1; C is sent only after A has been taken from the front, so it reuses
        // connection 0.
        while (inFlight.size() < kInFlight && asked < texts.size()) {
            const qsizetype count = BatchLength(texts, asked);
            AppContext& connection = connections[sent++ % kInFlight];
            // The lambda owns its copy of the batch. The connection is captured by reference;
            // inFlight is declared after connections, so it is destroyed first, and a std::async
            // future waits for its thread when destroyed.
            inFlight.push_back({asked, count, std::async(std::launch::async, [&connection, batch = texts.mid(asked, count)] {
                                    return SearchBatch(connection, batch);
                                })});
            asked += count;
        }
    };
    askMore();
    while (!inFlight.empty()) {
        // The front is always the oldest request, so batches are stored in the order they were
        // sent.
        Request current = std::move(inFlight.front());
        inFlight.pop_front();
        const qsizetype done = current.first + current.count;
        std::optional<BatchOutcome> searched = awaitBatch(current.outcome, subjects, current.first, current.count);
        if (!searched) {
            // Clearing destroys the futures, and each one waits for its thread.
            inFlight.clear();  // waits for them; their outcomes are not stored: those subjects stay due
            // Counts everything after this batch, including batches still in flight. For example,
            // with 10 texts in batches of 4, 4 and 2, a failure on the first batch gives 6 not
            // reached, while its own 4 subjects are already in failures.
            stop(RescreenEnding::ServiceDown, outcome_.problem, texts.size() - done);
            return;
        }
        // The next search is sent before this batch is compared and stored, so the two overlap.
        askMore();
        storeBatch(subjects, current.first, *searched);
        progress_.recordStarted(int(done), outcome_.due);
        // Asked only while a batch is still in flight; after the last batch a stop has nothing
        // left to spare.
        if (!inFlight.empty() && progress_.stopRequested()) {
            inFlight.clear();
            outcome_.problem = progress_.stopReason();
            // The in-flight batches are dropped even if their searches finished; those subjects
            // stay due.
            stop(RescreenEnding::Interrupted, outcome_.problem, texts.size() - done);
            return;
        }
    }
}

// The outcome of a batch, or nothing when it failed (each of its subjects stays due). A failed
// search goes on with the next batch; a service out of reach ends the run (outcome_.problem says so).
std::optional<BatchOutcome> Run::awaitBatch(std::future<BatchOutcome>& request, const std::vector<ScreenedSubject>& subjects,
                                            qsizetype first, qsizetype count)
{
    try {
        // get rethrows an exception thrown by SearchBatch on its thread.
        return request.get();
    } catch (const KivoError& error) {
        // Every subject of the batch is failed, whichever kind of error it is.
        for (qsizetype i = first; i < first + count; ++i)
            fail(subjects[std::size_t(i)], error.description);
        if (error.kind == ErrorKind::SearchFailed)
            return BatchOutcome{};
        outcome_.problem = QStringLiteral("servizio di ricerca non raggiungibile: ") + error.description;
        return std::nullopt;
    }
}

void Run::storeBatch(const std::vector<ScreenedSubject>& subjects, qsizetype first, const BatchOutcome& searched)
{
    // Starts with the batch's list dates and empty unchanged and changed lists.
    Rescreenings rows{searched.listDates, {}, {}};
    std::vector<RescreenChange> changes;
    // hits[i] belongs to subjects[first + i]; the loop follows the number of hits returned, not
    // the batch count.
    for (std::size_t i = 0; i < searched.hits.size(); ++i) {
        const ScreenedSubject& before = subjects[std::size_t(first) + i];
        ScreeningComparison compared = CompareScreenings(before, searched.hits[i], searched.listDates);
        if (!compared.found.empty() || !compared.gone.empty())
            changes.push_back({before, searched.listDates, std::move(compared.found), std::move(compared.gone), {}});
        // A row counts as unchanged when its hits are equal and it has as many new hits as before;
        // only the count of new hits is compared.
        const bool same = compared.updated.hits == before.hits && compared.updated.newHits.size() == before.newHits.size();
        (same ? rows.unchanged : rows.changed).push_back(std::move(compared.updated));
    }
    // The whole batch is stored before its changes are logged, so each decision below is read
    // after the new rows are in place.
    StoreRescreenings(ctx_.app.Connection, rows);
    outcome_.rescreened += int(searched.hits.size());
    for (RescreenChange& change : changes) {
        // One decision per new hit, in the same order; it is empty when there is none.
        for (const NewHit& hit : change.found)
            change.decisions.push_back(decisionOf(change.subject, hit.hit));
        log_.change(change);
        outcome_.changes.push_back(std::move(change));
    }
}

QString Run::decisionOf(const ScreenedSubject& subject, const ScreenedHit& hit) const
{
    // A decision is found by operator, subject, list and list id.
    const auto decision = LatestDecision(ctx_.app.Connection, {subject.operatorCode, subject.subject, hit.list, hit.listId});
    return decision ? decision->decision : QString();
}

void Run::fail(const ScreenedSubject& subject, const QString& reason)
{
    // Gives the "<operator> - <subject>: <reason>" form that RescreenOutcome documents for
    // failures.
    const QString line = SubjectLabel(subject) + QStringLiteral(": ") + reason;
    outcome_.failures << line;
    log_.failure(line);
}

void Run::stop(RescreenEnding ending, const QString& reason, qsizetype subjectsLeft)
{
    outcome_.ending = ending;
    outcome_.notReached = int(subjectsLeft);
    // The log line adds how many subjects were not reached; for example, 6 gives "... - 6 soggetti
    // non raggiunti restano da ricontrollare".
    log_.stopped(reason + QStringLiteral(" - %1 soggetti non raggiunti restano da ricontrollare").arg(subjectsLeft));
}

void Run::writeReport()
{
    // Without a requested path, the name carries the run's start time, so each run writes its own
    // file in the program directory.
    const QString path = request_.pdfPath.isEmpty()
                             ? ctx_.programPath(QStringLiteral("Nuovi riscontri ") +
                                                now_.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".pdf"))
                             : request_.pdfPath;
    try {
        WriteNewHitsReport(outcome_, path, now_);
        outcome_.pdfPath = path;
        log_.report(path);
    } catch (const KivoError& error) {
        // A missing report leaves the ending as it is but makes incomplete() true through
        // reportProblem.
        outcome_.reportProblem = error.description;
        log_.failure(QStringLiteral("PDF ") + path + QStringLiteral(": ") + error.description);
    }
}

}  // namespace

int RescreenOutcome::newHitCount() const
{
    int count = 0;
    for (const RescreenChange& c : changes)
        count += int(c.found.size());
    return count;
}

int RescreenOutcome::goneHitCount() const
{
    int count = 0;
    for (const RescreenChange& c : changes)
        count += int(c.gone.size());
    return count;
}

bool RescreenOutcome::incomplete() const
{
    // Incomplete when the run ended early, any subject failed, any subject was not reached, or the
    // report failed.
    return ending != RescreenEnding::Completed || !failures.isEmpty() || notReached > 0 || !reportProblem.isEmpty();
}

RescreenOutcome RescreenSubjects(AppContext& ctx, const RescreenRequest& request, MassaProgress& progress,
                                 const QDateTime& now)
{
    return Run(ctx, request, progress, now).execute();
}

ScreeningComparison CompareScreenings(const ScreenedSubject& before, const std::vector<ScreenedHit>& now,
                                      const ScreeningListDates& after)
{
    ScreeningComparison compared;
    // Starts from a copy of the earlier row, so the subject's own fields carry over; only the list
    // dates, the hits and the new hits are replaced.
    compared.updated = before;
    compared.updated.listDates = after;
    compared.updated.hits = now;
    compared.updated.newHits.clear();
    // New hits found earlier stay new while they still hit (the desktop drops the decided ones); one
    // that a search in between no longer found is found new again below.
    for (const NewHit& earlier : before.newHits) {
        // An earlier new hit is kept only while it is in both the earlier and the current hits.
        // One that is missing now goes to gone below; if it comes back later, it is not in
        // before.hits, so it is found new again.
        if (Contains(now, earlier.hit) && Contains(before.hits, earlier.hit))
            compared.updated.newHits.push_back(earlier);
    }
    for (const ScreenedHit& hit : now) {
        if (Contains(before.hits, hit))
            continue;
        // Keeps the date of its list before and after this screening, each read by of().
        const NewHit found{hit, before.listDates.of(hit.list), after.of(hit.list)};
        compared.found.push_back(found);
        compared.updated.newHits.push_back(found);
    }
    for (const ScreenedHit& hit : before.hits) {
        // Hits of the earlier screening that are missing now, each listed as gone.
        if (!Contains(now, hit))
            compared.gone.push_back(hit);
    }
    return compared;
}
