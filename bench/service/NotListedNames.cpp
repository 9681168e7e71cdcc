// Names that no list holds: common people's names of four languages, some with the surname of a
// listed person, and companies, some named only with generic words. A name whose every word
// stands in one listed name (the components of Arabic names in their one spelling: MOHAMMED is
// MUHAMMAD) is left out: finding that name would be right.

#include "RecallCases.h"

#include "matching/ArabicNameParts.h"
#include "text/TextNormalise.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

namespace kivo::bench {

namespace {

using Words = std::vector<const char*>;

// Entries of two words, such as DE LUCA or IMPORT EXPORT, become two tokens wherever a name is
// split.
const Words kItalianGiven = {"MARIO", "GIUSEPPE", "ANTONIO", "GIOVANNI", "FRANCESCO", "LUIGI", "PAOLO", "MARCO",
    "ANDREA", "ROBERTO", "STEFANO", "ALESSANDRO", "LUCA", "MATTEO", "LORENZO", "DAVIDE", "SIMONE", "FEDERICO",
    "RICCARDO", "GIORGIO", "ANNA", "MARIA", "GIULIA", "FRANCESCA", "CHIARA", "SARA", "LAURA", "ELENA", "SILVIA",
    "VALENTINA", "ROSA", "PATRIZIA", "CARLO", "PIETRO", "ENRICO", "NICOLA", "SERGIO", "TERESA"};
const Words kItalianSurnames = {"ROSSI", "RUSSO", "ESPOSITO", "BIANCHI", "ROMANO", "COLOMBO", "RICCI",
    "MARINO", "GRECO", "BRUNO", "GALLO", "CONTI", "DE LUCA", "MANCINI", "COSTA", "GIORDANO", "RIZZO", "LOMBARDI",
    "MORETTI", "BARBIERI", "FONTANA", "SANTORO", "MARIANI", "RINALDI", "CARUSO", "FERRARA", "GALLI", "MARTINI",
    "LEONE", "LONGO", "GENTILE", "MARTINELLI", "VITALE", "LOMBARDO", "SERRA", "COPPOLA", "DE SANTIS", "DANGELO",
    "MARCHETTI", "PARISI", "VILLA", "CONTE", "FERRO", "FABBRI", "BIANCO", "MARINI", "GRASSO", "VALENTINI",
    "MESSINA", "SALA", "DE ANGELIS", "GATTI", "PELLEGRINI", "PALUMBO", "SANNA", "FARINA", "RIZZI", "MONTI",
    "CATTANEO", "MORELLI", "AMATO", "SILVESTRI", "MAZZA", "TESTA", "GRASSI", "CARBONE", "GIULIANI", "BARONE"};
const Words kSpanishGiven = {"JOSE", "JUAN", "CARLOS", "LUIS", "JAVIER", "MIGUEL", "MANUEL", "PEDRO", "JORGE",
    "ALEJANDRO", "FERNANDO", "RAFAEL", "PABLO", "DIEGO", "CARMEN", "ANA", "LUCIA", "ISABEL", "PILAR", "ROSA",
    "TERESA", "DOLORES", "ALBERTO", "RAMON", "ENRIQUE", "VICENTE"};
const Words kSpanishSurnames = {"GARCIA", "RODRIGUEZ", "GONZALEZ", "FERNANDEZ", "LOPEZ", "MARTINEZ", "SANCHEZ",
    "PEREZ", "GOMEZ", "MARTIN", "JIMENEZ", "RUIZ", "HERNANDEZ", "DIAZ", "MORENO", "MUNOZ", "ALVAREZ", "ROMERO",
    "ALONSO", "GUTIERREZ", "NAVARRO", "TORRES", "DOMINGUEZ", "VAZQUEZ", "RAMOS", "GIL", "RAMIREZ", "SERRANO",
    "BLANCO", "MOLINA", "MORALES", "SUAREZ", "ORTEGA", "DELGADO", "CASTRO", "ORTIZ", "RUBIO", "SANZ", "NUNEZ",
    "IGLESIAS", "MEDINA", "GARRIDO", "CORTES", "CASTILLO", "SANTOS", "LOZANO", "CANO", "PRIETO", "CALVO"};
const Words kEnglishGiven = {"JOHN", "JAMES", "ROBERT", "MICHAEL", "WILLIAM", "DAVID", "RICHARD", "JOSEPH",
    "THOMAS", "CHARLES", "CHRISTOPHER", "DANIEL", "MATTHEW", "ANTHONY", "MARK", "PAUL", "STEVEN", "ANDREW", "MARY",
    "PATRICIA", "JENNIFER", "LINDA", "ELIZABETH", "BARBARA", "SUSAN", "JESSICA", "SARAH", "KAREN", "EMMA"};
const Words kEnglishSurnames = {"SMITH", "JOHNSON", "WILLIAMS", "BROWN", "JONES", "MILLER", "DAVIS", "WILSON",
    "ANDERSON", "TAYLOR", "MOORE", "JACKSON", "WHITE", "HARRIS", "THOMPSON", "CLARK", "LEWIS", "ROBINSON",
    "WALKER", "YOUNG", "ALLEN", "WRIGHT", "SCOTT", "GREEN", "BAKER", "ADAMS", "NELSON", "HILL", "CAMPBELL",
    "MITCHELL", "ROBERTS", "CARTER", "PHILLIPS", "EVANS", "TURNER", "PARKER", "COLLINS", "EDWARDS", "STEWART",
    "MORRIS", "MURPHY", "COOK", "ROGERS"};
const Words kArabicGiven = {"MOHAMMED", "AHMED", "OMAR", "YOUSSEF", "KHALED", "HASSAN", "IBRAHIM", "MAHMOUD",
    "MUSTAFA", "TARIQ", "SAMIR", "KARIM", "NABIL", "WALID", "FATIMA", "AISHA", "MARIAM", "LAYLA", "NOUR", "SALMA",
    "ZAINAB", "HANA", "RANIA", "YASMIN", "AMIR", "RAMI", "ZIAD"};
const Words kArabicSurnames = {"HADDAD", "KHOURY", "NASSER", "SALEH", "MANSOUR", "HAMDAN", "SHARIF", "KHALIL",
    "AZIZ", "FARAH", "HAMID", "JABER", "AWAD", "ISSA", "QASSEM", "ZAHRAN", "SABRI", "TAHA", "SULTAN", "ASHOUR",
    "MAJID", "OTHMAN", "FAWZI", "NAJJAR", "BITAR", "DAHER", "GHANEM", "SAAB"};
const Words kBusinessWords = {"COSTRUZIONI", "TRASPORTI", "IMPORT EXPORT", "CONSULTING", "IMMOBILIARE",
    "SERVICIOS", "CONSTRUCCIONES", "LOGISTICS", "FOODS", "TEXTILES", "MOTORS", "ARREDAMENTI", "ELETTRONICA"};
const Words kGenericWords = {"GLOBAL", "INTERNATIONAL", "GENERAL", "TRADING", "GROUP", "HOLDING", "INVESTMENT",
    "SERVICES", "INDUSTRIES", "COMPANY", "ENTERPRISES", "SOLUTIONS", "DEVELOPMENT", "NATIONAL", "UNITED", "BANK"};
const Words kLegalForms = {"SRL", "SPA", "SA", "LTD", "LLC", "INC", "GMBH", "SL", "CO"};

const char* Any(const Words& words, std::mt19937& random)
{
    // Draws an index from 0 to size minus 1 inclusive, each equally likely; every list here is
    // non-empty.
    return words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(random)];
}

// The words of every listed name, to tell names that a list holds whole.
class ListedWords {
public:
    explicit ListedWords(const std::vector<service::ListEntry>& entries)
    {
        for (const auto& e : entries)
            for (const auto& name : SearchableNames(e)) {
                // Names are stored in the same canonical parts that Contains and Equals compute
                // for the text, so both sides compare alike.
                const auto tokens = service::CanonicalNameParts(TypedTokens(name, IsPerson(e)));
                names_.emplace_back(tokens.begin(), tokens.end());
                // Indexed from the stored set, so each name appears once in the list of each
                // distinct word it holds.
                for (const auto& t : names_.back()) byWord_[t].push_back(names_.size() - 1);
            }
    }

    // Whether one listed name holds every word of the text.
    bool Contains(const std::string& text) const
    {
        const auto words = service::CanonicalNameParts(service::SplitTokens(text));
        // Only names holding the text's first word can hold all its words, so they alone are
        // checked; MARIO ROSSI is held by a listed name with the words MARIO, ROSSI and any
        // others.
        const auto first = byWord_.find(words.front());
        if (first == byWord_.end()) return false;
        return std::any_of(first->second.begin(), first->second.end(), [&](std::size_t n) {
            return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return names_[n].count(w) > 0; });
        });
    }

    // Whether a listed name is made of exactly these words.
    bool Equals(const std::string& text) const
    {
        const auto words = service::CanonicalNameParts(service::SplitTokens(text));
        // A set, so word order and repeats do not matter: GROUP THE equals a listed THE GROUP,
        // while THE GROUP does not equal THE JIHAD GROUP.
        const std::set<std::string> set(words.begin(), words.end());
        const auto first = byWord_.find(words.front());
        if (first == byWord_.end()) return false;
        return std::any_of(first->second.begin(), first->second.end(), [&](std::size_t n) { return names_[n] == set; });
    }

    // A surname of a listed person: the part before the comma of "SURNAME, Given".
    std::string RandomSurname(const std::vector<service::ListEntry>& entries, std::mt19937& random) const
    {
        for (;;) {
            // Draws entries until one is a person whose part before the first comma folds to a
            // single word of at least four characters.
            const auto& e = entries[std::uniform_int_distribution<std::size_t>(0, entries.size() - 1)(random)];
            const auto comma = e.name.find(',');
            if (!IsPerson(e) || comma == std::string::npos) continue;
            const auto words = service::SplitTokens(service::FoldToAscii(e.name.substr(0, comma)));
            if (words.size() == 1 && words[0].size() >= 4) return words[0];
        }
    }

private:
    // Each searchable name as the set of its canonical words, indexed by its position in build
    // order.
    std::vector<std::set<std::string>> names_;
    std::unordered_map<std::string, std::vector<std::size_t>> byWord_;
};

std::string Person(const Words& given, const Words& surnames, bool twoSurnames, std::mt19937& random)
{
    // A given name and one or two surnames; since a surname may itself be two words, the name can
    // have up to five tokens.
    std::string name = std::string(Any(given, random)) + " " + Any(surnames, random);
    if (twoSurnames) name += std::string(" ") + Any(surnames, random);
    return name;
}

std::string Company(bool genericOnly, std::mt19937& random)
{
    std::string name;
    if (genericOnly) {
        // About one in three generic names start with THE; the two generic words are drawn apart
        // and may be the same word.
        if (random() % 3 == 0) name = "THE ";
        name += std::string(Any(kGenericWords, random)) + " " + Any(kGenericWords, random);
    } else {
        // Otherwise an Italian or a Spanish surname, each about half the time, followed by a
        // business word.
        name = std::string(Any(random() % 2 ? kItalianSurnames : kSpanishSurnames, random)) + " " +
               Any(kBusinessWords, random);
    }
    // About three in four company names end in a legal form.
    if (random() % 4 != 0) name += std::string(" ") + Any(kLegalForms, random);
    return name;
}

}  // namespace

std::vector<RecallCase> NotListedNames(const std::vector<service::ListEntry>& entries, std::size_t count,
                                       std::mt19937& random)
{
    const ListedWords listed(entries);
    // Shared by every kind, so a name made by one kind is never repeated by another.
    std::set<std::string> seen;
    std::vector<RecallCase> cases;
    const auto add = [&](std::size_t wanted, auto&& make, bool generic) {
        // At most 100 attempts per wanted name; when most draws are filtered out or repeat, fewer
        // than wanted are made.
        for (std::size_t made = 0, attempts = 0; made < wanted && attempts < wanted * 100; ++attempts) {
            const std::string name = make();
            // Generic words must find nothing even when a listed name holds them all (THE GROUP
            // and THE JIHAD GROUP); other names are left out then.
            if (generic ? listed.Equals(name) : listed.Contains(name)) continue;
            if (!seen.insert(name).second) continue;
            // Each case expects kNotListed rather than an entry index.
            cases.push_back({"not listed", name, kNotListed});
            ++made;
        }
    };
    // Example: count 100 gives share 5, so each of the six kinds below asks for 15 names and
    // generic companies take the remaining 10 or more; a count under 20 gives share 0 and only
    // generic companies.
    const std::size_t share = count / 20;  // in twentieths of count
    add(share * 3, [&] { return Person(kItalianGiven, kItalianSurnames, false, random); }, false);
    // An Italian given name with a listed person's surname; Contains drops it when one listed name
    // holds both words.
    add(share * 3, [&] { return std::string(Any(kItalianGiven, random)) + " " + listed.RandomSurname(entries, random); }, false);
    add(share * 3, [&] { return Person(kSpanishGiven, kSpanishSurnames, random() % 2 == 0, random); }, false);
    add(share * 3, [&] { return Person(kEnglishGiven, kEnglishSurnames, false, random); }, false);
    add(share * 3, [&] { return Person(kArabicGiven, kArabicSurnames, false, random); }, false);
    add(share * 3, [&] { return Company(false, random); }, false);
    // Asks for whatever count still lacks, so any shortfall of earlier kinds goes to generic
    // companies too.
    add(count - cases.size(), [&] { return Company(true, random); }, true);
    return cases;
}

}  // namespace kivo::bench
