/*
 * Builds the entries of list USA from the three SDN CSV texts. sdn.csv gives one entry per row
 * with a non-empty name, indexed by entry number; alt.csv rows then add aliases, and add.csv rows
 * add addresses, to the entry they name. Each file's rows must all have its column count and start
 * with a number, alt.csv and add.csv must not be empty, and only a few of their rows may name no
 * entry. The remarks column of sdn.csv is split on semicolons, and ApplyOfacRemark sorts each item
 * into dates, places, nationalities, gender, weak aliases, identity documents or plain remarks.
 */
#include "lists/OfacLoader.h"

#include "lists/CsvReader.h"
#include "text/StringUtil.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>

namespace kivo::service {

namespace {

// Column positions of sdn.csv; kSdnColumns is their count, the width every sdn.csv record must
// have.
enum SdnColumn { kEntNum, kName, kType, kProgram, kTitle, kCallSign, kVesselType, kTonnage, kGrt,
                 kVesselFlag, kVesselOwner, kRemarks, kSdnColumns };
// alt.csv: ent_num, alt_num, alt_type, alt_name, remarks; add.csv: ent_num, add_num, address,
// city/state/postal code, country, remarks.
constexpr std::size_t kAltColumns = 5;
constexpr std::size_t kAddColumns = 6;

// A column past the row's end reads as an empty string.
std::string Field(const CsvRow& row, std::size_t column) { return column < row.size() ? row[column] : std::string(); }

bool IsEntryNumber(const std::string& field)
{
    // Only ASCII digits, at least one: "123" passes, while "-1" and "" do not.
    return !field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The published list always has aliases and addresses: an empty alt.csv or add.csv is a file lost
// in transfer, and serving without it would silently drop every alias or address.
void RefuseEmpty(const std::vector<CsvRow>& rows, const std::string& file)
{
    if (rows.empty()) throw std::runtime_error(file + " holds no record");
}

// The rows of one file, each checked to be a record of it: a file cut short or overwritten ends in
// a row with other fields, and must not pass for a shorter list.
std::vector<CsvRow> ReadOfacRecords(std::string_view text, const std::string& file, std::size_t columns)
{
    std::vector<CsvRow> rows;
    try {
        rows = ParseOfacCsv(text);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].size() != columns || !IsEntryNumber(rows[i][0]))
            throw std::runtime_error(file + ": record " + std::to_string(i + 1) + " is not a record of this file (" +
                                     std::to_string(rows[i].size()) + " fields, " + std::to_string(columns) +
                                     " expected, starting with an entry number)");
    return rows;
}

// Aliases and addresses of entries that sdn.csv does not hold mean that sdn.csv was cut short. A
// few strays are tolerated, as published files have carried them.
void RefuseOrphans(const std::vector<CsvRow>& rows, const std::unordered_map<std::string, std::size_t>& byId,
                   const std::string& file)
{
    // row[0] exists here, as ReadOfacRecords already checked the width of each row. An entry
    // skipped for an empty name also makes its aliases and addresses count as orphans.
    const auto orphans = static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [&](const CsvRow& row) { return !byId.count(row[0]); }));
    // The tolerance grows by one per hundred rows: with 1000 rows up to 15 orphans pass and 16
    // throw.
    if (orphans > 5 + rows.size() / 100)
        throw std::runtime_error(file + ": " + std::to_string(orphans) + " of " + std::to_string(rows.size()) +
                                 " records belong to no entry of sdn.csv (sdn.csv incomplete?)");
}

std::string KindOf(const std::string& sdnType)
{
    if (sdnType == "individual") return "Persona fisica";
    if (sdnType == "vessel") return "Nave";
    if (sdnType == "aircraft") return "Aeromobile";
    return "Entità";
}

// "SDGT] [IRGC" holds two programmes.
std::vector<std::string> SplitProgrammes(const std::string& field)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // An empty field yields no programme, as the single empty piece is dropped. For "SDGT] [IRGC"
    // the separator is at 4, giving SDGT, then IRGC from position 7.
    while (start <= field.size()) {
        const auto sep = field.find("] [", start);
        const std::string one = Trim(field.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (!one.empty()) out.push_back(one);
        if (sep == std::string::npos) break;
        start = sep + 3;
    }
    return out;
}

// Words that name an identity or registration number in the remarks.
bool NamesAnIdentifier(std::string_view type)
{
    static constexpr std::array<std::string_view, 36> kKeywords = {
        "No.", "No ", "Number", "ID", "Passport", "#", "IMO", "MMSI", "R.F.C.", "RFC", "C.U.R.P.", "D.N.I.",
        "BIC", "BIK", "Cedula", "Address -", "Registration", "License", "Licence", "Certificate", "Card",
        "SSN", "C.U.I.T.", "C.U.I.", "I.F.E.", "Tax", "Identification", "Identidad", "Serial", "Code",
        "Fiscal", "FEIN", "RTN", "Credencial", "Cartilla", "Matricula"};
    for (auto k : kKeywords)
        if (type.find(k) != std::string_view::npos) return true;
    // Any keyword counts as a substring; a bare No counts only as the whole type or its last word.
    return type == "No" || type.ends_with(" No");
}

// "Passport 1084010 (Egypt) issued 1990" -> type, number, country, note; false when not one.
bool ParseIdentifier(const std::string& item, IdentityDocument& doc)
{
    std::string main = item;
    std::string note;
    // Each tail found cuts main there and becomes the note: "Passport 1084010 (Egypt) issued 1990"
    // leaves the note "issued 1990".
    for (std::string_view tail : {" issued", " expires", " Expiration"}) {
        const auto at = main.find(tail);
        if (at != std::string::npos) { note = Trim(main.substr(at)); main.resize(at); }
    }
    // A country in brackets at the end; brackets inside ("Serial Number (MSN) 208B5142") stay.
    main = Trim(main);
    const auto paren = main.rfind('(');
    // Only a closing bracket at the very end marks a country: Egypt is taken out, leaving
    // "Passport 1084010".
    if (paren != std::string::npos && !main.empty() && main.back() == ')') {
        doc.country = Trim(main.substr(paren + 1, main.size() - paren - 2));
        main = Trim(main.substr(0, paren));
    }
    // The number starts at the first word holding a digit.
    std::size_t wordStart = 0;
    std::size_t numberStart = std::string::npos;
    for (std::size_t i = 0; i <= main.size(); ++i) {
        if (i == main.size() || main[i] == ' ') {
            const std::string_view word(main.data() + wordStart, i - wordStart);
            for (char c : word)
                if (std::isdigit(static_cast<unsigned char>(c))) { numberStart = wordStart; break; }
            if (numberStart != std::string::npos) break;
            wordStart = i + 1;
        }
    }
    // A number at position 0 has no type word before it, so the item is not an identifier; in the
    // example the word 1084010 starts at 9 and the type is Passport.
    if (numberStart == std::string::npos || numberStart == 0) return false;
    doc.type = Trim(main.substr(0, numberStart));
    doc.number = Trim(main.substr(numberStart));
    doc.note = note;
    // A type with no identifier keyword leaves the item to the plain remarks, though doc is
    // already partly filled.
    return NamesAnIdentifier(doc.type);
}

std::string GenderInItalian(const std::string& g)
{
    if (g == "Male") return "Maschile";
    if (g == "Female") return "Femminile";
    return g;
}

// a.k.a. 'ABU HAFS' -> ABU HAFS
std::string QuotedName(const std::string& item)
{
    const auto open = item.find('\'');
    const auto close = item.rfind('\'');
    // With no pair of quotes the name is everything after the first space, so "a.k.a. ABU" gives
    // ABU.
    if (open == std::string::npos || close <= open) return Trim(item.substr(item.find(' ') + 1));
    return item.substr(open + 1, close - open - 1);
}

std::vector<std::string> SplitRemarks(const std::string& remarks)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < remarks.size()) {
        auto end = remarks.find(';', start);
        if (end == std::string::npos) end = remarks.size();
        std::string item = Trim(remarks.substr(start, end - start));
        // A full stop is dropped only from the last item: "DOB 1948; POB Cairo." gives DOB 1948
        // and POB Cairo.
        if (!item.empty() && item.back() == '.' && end == remarks.size()) item.pop_back();
        if (!item.empty()) items.push_back(item);
        start = end + 1;
    }
    return items;
}

void ApplyVesselFields(const CsvRow& row, ListEntry& entry)
{
    static constexpr std::array<std::pair<SdnColumn, const char*>, 6> kVesselFields = {{
        {kCallSign, "Nominativo radio:"}, {kVesselType, "Tipo di nave:"}, {kTonnage, "Stazza:"},
        {kGrt, "Stazza lorda:"}, {kVesselFlag, "Bandiera:"}, {kVesselOwner, "Armatore:"}}};
    for (const auto& [column, label] : kVesselFields) {
        const std::string value = Field(row, column);
        // Empty vessel columns add nothing, so rows without vessel data get no such fields.
        if (!value.empty()) entry.otherFields.emplace_back(label, value);
    }
}

}  // namespace

void ApplyOfacRemark(std::string item, ListEntry& entry)
{
    // The alt. prefix is stripped first, so "alt. DOB 1950" adds a second birth date.
    if (StartsWith(item, "alt. ")) item = item.substr(5);
    if (StartsWith(item, "DOB ")) { entry.birthDates.push_back(Trim(item.substr(4))); return; }
    if (StartsWith(item, "POB ")) { entry.birthPlaces.push_back(Trim(item.substr(4))); return; }
    if (StartsWith(item, "nationality ")) { entry.nationalities.push_back(Trim(item.substr(12))); return; }
    if (StartsWith(item, "citizen ")) { entry.nationalities.push_back(Trim(item.substr(8))); return; }
    if (StartsWith(item, "Gender ")) { entry.gender = GenderInItalian(Trim(item.substr(7))); return; }
    if (StartsWith(item, "a.k.a. ") || StartsWith(item, "f.k.a. ") || StartsWith(item, "n.k.a. ")) {
        entry.weakAliases.push_back(QuotedName(item));
        return;
    }
    // Items with no known prefix are tried as identity documents before falling back to remarks.
    IdentityDocument doc;
    if (ParseIdentifier(item, doc)) { entry.documents.push_back(std::move(doc)); return; }
    entry.remarks.push_back(item);
}

std::vector<ListEntry> ParseOfac(std::string_view sdnCsv, std::string_view altCsv, std::string_view addCsv)
{
    const std::vector<CsvRow> rows = ReadOfacRecords(sdnCsv, "sdn.csv", kSdnColumns);
    // An sdn.csv of zero records is refused before the other files are read.
    if (rows.empty()) throw std::runtime_error("sdn.csv holds no entry");
    std::vector<ListEntry> entries;
    entries.reserve(rows.size());
    std::unordered_map<std::string, std::size_t> byId;
    for (const CsvRow& row : rows) {
        if (Field(row, kName).empty()) continue;
        ListEntry e;
        e.list = "USA";
        e.id = Field(row, kEntNum);
        e.name = Field(row, kName);
        e.kind = KindOf(Field(row, kType));
        e.programmes = SplitProgrammes(Field(row, kProgram));
        if (!Field(row, kTitle).empty()) e.titles.push_back(Field(row, kTitle));
        ApplyVesselFields(row, e);
        for (auto& item : SplitRemarks(Field(row, kRemarks))) ApplyOfacRemark(std::move(item), e);
        // emplace keeps the first index for a repeated entry number, so later rows with that
        // number get no aliases or addresses.
        byId.emplace(e.id, entries.size());
        entries.push_back(std::move(e));
    }
    // Pointers are made only after every entry is pushed, so no reallocation can move them.
    const auto entryOf = [&](const CsvRow& row) -> ListEntry* {
        const auto it = byId.find(Field(row, 0));
        return it == byId.end() ? nullptr : &entries[it->second];
    };
    const std::vector<CsvRow> aliasRows = ReadOfacRecords(altCsv, "alt.csv", kAltColumns);
    RefuseEmpty(aliasRows, "alt.csv");
    RefuseOrphans(aliasRows, byId, "alt.csv");
    for (const CsvRow& row : aliasRows)
        if (ListEntry* e = entryOf(row); e && !Field(row, 3).empty()) e->aliases.push_back({Field(row, 3), Field(row, 2)});
    const std::vector<CsvRow> addressRows = ReadOfacRecords(addCsv, "add.csv", kAddColumns);
    RefuseEmpty(addressRows, "add.csv");
    RefuseOrphans(addressRows, byId, "add.csv");
    for (const CsvRow& row : addressRows) {
        ListEntry* e = entryOf(row);
        // The address, city line, country and the row's remarks are joined, skipping empty ones.
        const std::string address = JoinNonEmpty({Field(row, 2), Field(row, 3), Field(row, 4), Field(row, 5)});
        if (e && !address.empty()) e->addresses.push_back(address);
    }
    return entries;
}

std::vector<ListEntry> LoadOfacFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    // The three files are one publication: without alt.csv every alias would silently go.
    const auto read = [&](const char* name) {
        const fs::path p = fs::path(folder) / name;
        if (!fs::exists(p)) throw std::runtime_error(p.string() + " is missing (the list is sdn.csv, alt.csv and add.csv)");
        return ReadWholeFile(p.string());
    };
    // sdn.csv is read on its own line, so it is checked for and read before the other two.
    const std::string sdn = read("sdn.csv");
    return ParseOfac(sdn, read("alt.csv"), read("add.csv"));
}

}  // namespace kivo::service
