// Recall benchmark of the list search service.
//
//   kivo_recall_bench LISTS_DIR [--show-misses]
//   kivo_recall_bench LISTS_DIR --against LARGER_LISTS_DIR
//   kivo_recall_bench LISTS_DIR --print-cases
//   kivo_recall_bench LISTS_DIR --print-hits [SEARCHED_LISTS_DIR]
//
// Listed names typed in the ways screening users type them (one group per kind, generated from the
// lists with a fixed seed; accented and original-script names also through the desktop's
// normalisation, and accented ones through its earlier rule) and names that are not listed go through the service's matcher and
// through a plain Jaro-Winkler best-word baseline whose threshold gives it the service's
// false-positive rate. Prints recall per kind, the false-positive rate and hits per query of both.
// With --against, the same queries also go through a larger list folder that holds every entry of
// the first (the ten-times lists of run-bench.sh): every entry found in the first must still be
// found there, by list and identifier; those lost are printed. With --print-cases, the cases are
// printed for compare-services.py, which puts them to two running services. With --print-hits, every
// query's hits (list, identifier, score) at the service's threshold and at a lower one, searched in
// LISTS_DIR or in SEARCHED_LISTS_DIR: two builds' outputs are diffed to show that a change to the
// search left its results as they were.

#include "JaroWinklerBaseline.h"
#include "RecallCases.h"
#include "lists/ListFolder.h"
#include "matching/ListIndex.h"
#include "protocol/SoapEndpoint.h"
#include "search/SearchText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

using namespace kivo;

namespace {

constexpr std::uint32_t kSeed = 20261212;
constexpr std::size_t kPerKind = 270;
constexpr std::size_t kNotListedCount = 400;

struct Outcome {
    bool found = false;  // the target entry, or for a name not listed: any entry
    std::size_t hits = 0;
};

struct Tally {
    std::size_t cases = 0;
    std::size_t found[2] = {0, 0};  // service, baseline
    std::size_t hits[2] = {0, 0};
};

std::vector<Outcome> RunService(const service::ListIndex& index, const std::vector<bench::RecallCase>& cases,
                                bool showMisses)
{
    const service::EndpointSettings settings;  // the service's defaults
    std::vector<Outcome> out;
    for (const auto& c : cases) {
        const auto hits = index.Search(c.query, settings.threshold, settings.maxHits);
        Outcome o;
        o.hits = hits.size();
        o.found = c.target == bench::kNotListed
                      ? !hits.empty()
                      : std::any_of(hits.begin(), hits.end(), [&](const service::Hit& h) { return h.entry == c.target; });
        const bool wrong = c.target == bench::kNotListed ? o.found : !o.found;
        if (showMisses && wrong) {
            const auto& entries = index.lists().entries;
            std::string why;
            if (c.target == bench::kNotListed) {
                why = " " + std::to_string(hits[0].score).substr(0, 5);
                for (const auto& p : index.Explain(c.query, hits[0]).pairs)
                    why += " " + p.searched + "=" + p.listed + "(" + std::to_string(p.similarity).substr(0, 4) + ")";
            }
            std::printf("%s: \"%s\" -> %s%s\n", c.kind.c_str(), c.query.c_str(),
                        c.target == bench::kNotListed ? entries[hits[0].entry].name.c_str()
                                                      : ("missed " + entries[c.target].name).c_str(),
                        why.c_str());
        }
        out.push_back(o);
    }
    return out;
}

// The baseline's threshold: the lowest score at which no larger share of the names that are not
// listed has a hit than the service's; 1 (only names holding every searched word) when even that
// gives it more, its false-positive rate is then printed as it is.
float CalibratedThreshold(const std::vector<float>& notListedBest, double serviceFalsePositiveRate)
{
    std::vector<float> sorted = notListedBest;
    std::sort(sorted.rbegin(), sorted.rend());
    const auto allowed = static_cast<std::size_t>(std::floor(serviceFalsePositiveRate * sorted.size() + 1e-9));
    if (allowed >= sorted.size()) return 0.0f;
    return std::min(std::nextafter(sorted[allowed], 2.0f), 1.0f);
}

std::vector<Outcome> RunBaseline(const bench::JaroWinklerBaseline& baseline, const std::vector<bench::RecallCase>& cases,
                                 double serviceFalsePositiveRate, float& threshold)
{
    std::vector<std::vector<float>> scores;
    std::vector<float> notListedBest;
    for (const auto& c : cases) {
        scores.push_back(baseline.EntryScores(c.query));
        if (c.target == bench::kNotListed) notListedBest.push_back(*std::max_element(scores.back().begin(), scores.back().end()));
    }
    threshold = CalibratedThreshold(notListedBest, serviceFalsePositiveRate);
    std::vector<Outcome> out;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Outcome o;
        o.hits = static_cast<std::size_t>(std::count_if(scores[i].begin(), scores[i].end(), [&](float s) { return s >= threshold; }));
        o.found = cases[i].target == bench::kNotListed ? o.hits > 0 : scores[i][cases[i].target] >= threshold;
        out.push_back(o);
    }
    return out;
}

// The desktop's rule before it folded letters: upper case, then only A-Z, 0-9 and blank kept,
// every accented letter dropped.
std::string OldDesktopText(const std::string& typed)
{
    std::string sent;
    for (const QChar c : QString::fromUtf8(typed)) {
        const char16_t upper = c.toUpper().unicode();
        if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9') || upper == ' ')
            sent += static_cast<char>(upper);
    }
    return sent;
}

// The accented and original-script queries as the desktop sends them (its normalisation, then the
// service), and the accented ones as it sent them before.
std::vector<bench::RecallCase> ThroughTheDesktop(const std::vector<bench::RecallCase>& cases)
{
    std::vector<bench::RecallCase> out;
    for (const auto& c : cases) {
        if (c.kind != "accented" && c.kind != "original script") continue;
        out.push_back({c.kind + ", desktop", NormaliseSearchText(QString::fromStdString(c.query)).toStdString(), c.target, true});
        if (c.kind == "accented") out.push_back({c.kind + ", old desktop", OldDesktopText(c.query), c.target, true});
    }
    return out;
}

double Percent(std::size_t part, std::size_t whole) { return whole ? 100.0 * part / whole : 0.0; }

void PrintRow(const char* label, const Tally& t)
{
    std::printf("%-26s %6zu %9.1f%% %9.1f%% %11.2f %11.2f\n", label, t.cases, Percent(t.found[0], t.cases),
                Percent(t.found[1], t.cases), static_cast<double>(t.hits[0]) / std::max<std::size_t>(1, t.cases),
                static_cast<double>(t.hits[1]) / std::max<std::size_t>(1, t.cases));
}

// The same listed entry in the larger lists: same list, same identifier.
std::uint32_t SameEntryIn(const service::ListIndex& larger, const service::ListEntry& entry)
{
    const service::ListEntry* found = larger.Find(entry.list, entry.id);
    return found ? static_cast<std::uint32_t>(found - larger.lists().entries.data()) : bench::kNotListed;
}

int CompareWithLarger(const service::ListIndex& index, const std::vector<bench::RecallCase>& cases, const char* largerFolder)
{
    const service::ListIndex larger(service::LoadListFolder({largerFolder, {}}).lists);
    const service::EndpointSettings settings;
    const auto hasEntry = [](const std::vector<service::Hit>& hits, std::uint32_t entry) {
        return std::any_of(hits.begin(), hits.end(), [&](const service::Hit& h) { return h.entry == entry; });
    };
    std::size_t foundHere = 0, foundThere = 0, notListedHere = 0, notListedThere = 0, notListed = 0;
    for (const auto& c : cases) {
        const auto here = index.Search(c.query, settings.threshold, settings.maxHits);
        const auto there = larger.Search(c.query, settings.threshold, settings.maxHits);
        if (c.target == bench::kNotListed) {
            ++notListed;
            notListedHere += !here.empty();
            notListedThere += !there.empty();
            continue;
        }
        if (!hasEntry(here, c.target)) continue;
        ++foundHere;
        const std::uint32_t same = SameEntryIn(larger, index.lists().entries[c.target]);
        if (same != bench::kNotListed && hasEntry(there, same)) ++foundThere;
        else std::printf("lost in the larger lists (%s): \"%s\" -> %s\n", c.kind.c_str(), c.query.c_str(),
                         index.lists().entries[c.target].name.c_str());
    }
    std::printf("%zu entries against %zu: of the %zu listed-name queries whose entry the first lists find, the larger "
                "lists find it for %zu (%zu lost); names not listed with any hit: %zu and %zu of %zu\n",
                index.lists().entries.size(), larger.lists().entries.size(), foundHere, foundThere, foundHere - foundThere,
                notListedHere, notListedThere, notListed);
    return foundThere == foundHere ? 0 : 1;
}

// One line per case, for compare-services.py: kind, whether reported apart, list and identifier
// of the entry to find ("-" for a name not listed), query; tab-separated.
int PrintCases(const service::ListIndex& index, const std::vector<bench::RecallCase>& cases)
{
    for (const auto& c : cases) {
        const bool listed = c.target != bench::kNotListed;
        const auto& entry = index.lists().entries[listed ? c.target : 0];
        std::printf("%s\t%d\t%s\t%s\t%s\n", listed ? c.kind.c_str() : "not listed", c.apart ? 1 : 0,
                    listed ? entry.list.c_str() : "-", listed ? entry.id.c_str() : "-", c.query.c_str());
    }
    return 0;
}

// A lower threshold than the service's reaches the candidates that a bound on the score must not
// lose while still rejecting them at the default.
constexpr double kLowerThreshold = 0.80;

int PrintHits(const std::vector<bench::RecallCase>& cases, const service::ListIndex& searched)
{
    const service::EndpointSettings settings;
    for (const double threshold : {settings.threshold, kLowerThreshold})
        for (const auto& c : cases) {
            std::printf("%.2f\t%s", threshold, c.query.c_str());
            for (const service::Hit& h : searched.Search(c.query, threshold, settings.maxHits)) {
                const auto& entry = searched.lists().entries[h.entry];
                std::printf("\t%s:%s:%.6f", entry.list.c_str(), entry.id.c_str(), h.score);
            }
            std::printf("\n");
        }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kivo_recall_bench LISTS_DIR [--show-misses | --print-cases | --print-hits [SEARCHED_LISTS_DIR] | --against LARGER_LISTS_DIR]\n(LISTS_DIR holds ofac/, un/ and eu/; scripts/published-lists.sh makes one of the published files)\n");
        return 2;
    }
    const bool showMisses = argc > 2 && std::string(argv[2]) == "--show-misses";
    const service::ListIndex index(service::LoadListFolder({argv[1], {}}).lists);
    const auto& entries = index.lists().entries;

    std::mt19937 random(kSeed);
    auto cases = bench::ListedVariants(entries, kPerKind, random);
    const auto notListed = bench::NotListedNames(entries, kNotListedCount, random);
    cases.insert(cases.end(), notListed.begin(), notListed.end());
    std::mt19937 scriptRandom(kSeed + 1);  // a generator of their own: the cases above stay as they were
    const auto scripts = bench::ScriptVariants(entries, kPerKind, scriptRandom);
    cases.insert(cases.end(), scripts.begin(), scripts.end());
    const auto desktop = ThroughTheDesktop(scripts);
    cases.insert(cases.end(), desktop.begin(), desktop.end());
    if (argc > 3 && std::string(argv[2]) == "--against") return CompareWithLarger(index, cases, argv[3]);
    if (argc > 2 && std::string(argv[2]) == "--print-cases") return PrintCases(index, cases);
    if (argc > 3 && std::string(argv[2]) == "--print-hits")
        return PrintHits(cases, service::ListIndex(service::LoadListFolder({argv[3], {}}).lists));
    if (argc > 2 && std::string(argv[2]) == "--print-hits") return PrintHits(cases, index);

    const auto service = RunService(index, cases, showMisses);
    std::size_t falsePositives = 0;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].target == bench::kNotListed && service[i].found) ++falsePositives;
    const double serviceRate = static_cast<double>(falsePositives) / notListed.size();
    float threshold = 0.0f;
    const auto baseline = RunBaseline(bench::JaroWinklerBaseline(entries), cases, serviceRate, threshold);

    std::map<std::string, Tally> byKind;
    Tally listed;
    Tally notListedTally;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Tally& t = cases[i].target == bench::kNotListed ? notListedTally : byKind[cases[i].kind];
        for (Tally* each : {&t, cases[i].target == bench::kNotListed || cases[i].apart ? nullptr : &listed}) {
            if (!each) continue;
            ++each->cases;
            each->found[0] += service[i].found;
            each->found[1] += baseline[i].found;
            each->hits[0] += service[i].hits;
            each->hits[1] += baseline[i].hits;
        }
    }
    std::printf("%zu entries; seed %u; %zu variant queries of listed names, %zu names not listed\n", entries.size(),
                kSeed, listed.cases, notListedTally.cases);
    std::printf("baseline: best-word Jaro-Winkler both ways, threshold %.4f (set to the service's false-positive rate)\n",
                threshold);
    std::printf("%-26s %6s %10s %10s %11s %11s\n", "kind", "cases", "service", "baseline", "hits/q svc", "hits/q base");
    for (const auto& [kind, t] : byKind) PrintRow(kind.c_str(), t);
    PrintRow("all listed", listed);
    std::printf("%-26s %6zu %9.2f%% %9.2f%% %11.2f %11.2f   (share of names with any hit)\n", "not listed", notListedTally.cases,
                Percent(notListedTally.found[0], notListedTally.cases), Percent(notListedTally.found[1], notListedTally.cases),
                static_cast<double>(notListedTally.hits[0]) / notListedTally.cases,
                static_cast<double>(notListedTally.hits[1]) / notListedTally.cases);
    return 0;
}
