/*
 * Renders English texts of the lists in Italian: dates and date ranges, document kinds, dates
 * inside document notes, and labelled remarks. Dates go through one regex pattern of day, month
 * name and year. ConvertOneDate turns a match into dd/mm/yyyy, mm/yyyy or yyyy, and
 * ConvertedDateOrRange adds circa and ranges, accepting a text only when all of it is a date.
 * Kinds and remark labels are looked up in fixed tables. Text that is not recognised is returned
 * as it came, so an unknown form is shown in English rather than lost.
 */
#include "lists/ItalianDetail.h"

#include "text/StringUtil.h"

#include <array>
#include <cctype>
#include <regex>
#include <utility>

namespace kivo::service {

namespace {

// 1-based month of an English month name or its abbreviation ("Jul", "July", "Sept"); 0 otherwise.
int MonthNumber(std::string_view word)
{
    // Matching is a case-sensitive prefix test, so "Sept", "Jul" and "July" are accepted; "Mar"
    // stops at March, the first name it begins.
    static constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",
                                                                "May",     "June",     "July",      "August",
                                                                "September", "October", "November", "December"};
    // Shorter words would be ambiguous, as "Ma" or "Ju" are, so they are refused.
    if (word.size() < 3) return 0;
    for (std::size_t i = 0; i < kMonths.size(); ++i)
        if (kMonths[i].starts_with(word)) return static_cast<int>(i) + 1;
    return 0;
}

std::string TwoDigits(int number)
{
    // E.g. 7 gives "07" and 12 gives "12".
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// One date as the lists write it: "[dd ]Month yyyy" or "yyyy".
const std::string kOneDate = R"((?:(\d{1,2}) )?(?:([A-Z][a-z]{2,8}) )?(\d{4}))";

std::string ConvertOneDate(const std::smatch& m, std::size_t first)
{
    // first is the day's group; the month and year groups follow it.
    const std::string day = m[first].str();
    const std::string month = m[first + 1].str();
    const std::string year = m[first + 2].str();
    // Without a month, only a bare year is a date; a day followed by a year, as in "5 2003", gives
    // empty.
    if (month.empty()) return day.empty() ? year : "";
    const int number = MonthNumber(month);
    // A capitalised word that is not a month, such as a town name, makes the whole text not a
    // date.
    if (number == 0) return "";
    const std::string monthYear = TwoDigits(number) + "/" + year;
    // E.g. 5, Mar, 2003 gives 05/03/2003, and Jul, 2003 gives 07/2003.
    return day.empty() ? monthYear : TwoDigits(std::stoi(day)) + "/" + monthYear;
}

// The date (or range) that the whole of `text` is, in Italian; empty when it is not one.
std::string ConvertedDateOrRange(const std::string& text)
{
    // Group 1 is circa, groups 2-4 are the first date and groups 5-7 the second. E.g. "circa 2003
    // to 2005" gives "circa dal 2003 al 2005".
    static const std::regex kDate("^(circa )?" + kOneDate + "(?: to " + kOneDate + ")?$");
    std::smatch m;
    if (!std::regex_match(text, m, kDate)) return "";
    const std::string from = ConvertOneDate(m, 2);
    if (from.empty()) return "";
    std::string converted = from;
    // The year is the one part the second date must have, so group 7 tells whether a range was
    // written.
    if (m[7].matched) {
        const std::string to = ConvertOneDate(m, 5);
        if (to.empty()) return "";
        converted = "dal " + from + " al " + to;
    }
    return m[1].matched ? "circa " + converted : converted;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

std::string ItalianListedDate(std::string_view text)
{
    const std::string trimmed = Trim(text);
    const std::string converted = ConvertedDateOrRange(trimmed);
    // A text that is not a date comes back untrimmed, exactly as it was given.
    return converted.empty() ? std::string(text) : converted;
}

std::string ItalianDocumentKind(std::string_view kind)
{
    // The kinds the three lists use most, as they write them (compared without regard to case).
    static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
        {"Passport", "Passaporto"},
        {"Diplomatic Passport", "Passaporto diplomatico"},
        {"National passport", "Passaporto nazionale"},
        {"National ID No.", "Documento d'identità nazionale"},
        {"National identification card", "Carta d'identità nazionale"},
        {"National Identification Number", "Numero di identificazione nazionale"},
        {"National Identification", "Identificazione nazionale"},
        {"National Foreign ID Number", "Numero di identificazione per stranieri"},
        {"Personal ID Card", "Carta d'identità personale"},
        {"Identification Card", "Carta d'identità"},
        {"ID card", "Carta d'identità"},
        {"Identification Number", "Numero di identificazione"},
        {"Other identification number", "Altro numero di identificazione"},
        {"Cedula No.", "Cédula"},
        {"Tax ID No.", "Codice fiscale"},
        {"Tax identification number", "Codice fiscale"},
        {"Italian Fiscal Code", "Codice fiscale italiano"},
        {"SSN", "Numero di previdenza sociale (SSN)"},
        {"Social security number", "Numero di previdenza sociale"},
        {"Driver's License No.", "Patente di guida"},
        {"Driving licence", "Patente di guida"},
        {"Residency Number", "Numero di residenza"},
        {"Residence permit", "Permesso di soggiorno"},
        {"Travel document", "Documento di viaggio"},
        {"Birth Certificate Number", "Numero del certificato di nascita"},
        {"Electoral Registry No.", "Numero di iscrizione elettorale"},
        {"Registration Number", "Numero di registrazione"},
        {"Registration ID", "Numero di registrazione"},
        {"Public Registration Number", "Numero di registrazione pubblica"},
        {"Business Registration Number", "Numero di registrazione dell'impresa"},
        {"Business Registration Document #", "Documento di registrazione dell'impresa"},
        {"Commercial Registry Number", "Numero del registro commerciale"},
        {"Chamber of Commerce Number", "Numero della Camera di commercio"},
        {"Company Number", "Numero della società"},
        {"Company Number IMO", "Numero IMO della società"},
        {"Government Gazette Number", "Numero della Gazzetta ufficiale"},
        {"Folio Mercantil No.", "Folio mercantil"},
        {"Matricula Mercantil No", "Matrícula mercantil"},
        {"Trade License No.", "Licenza commerciale"},
        {"License", "Licenza"},
        {"V.A.T. Number", "Partita IVA"},
        {"Vessel Registration Identification IMO", "Identificativo IMO della nave"},
        {"Identification Number IMO", "Numero di identificazione IMO"},
        {"Aircraft Manufacturer's Serial Number (MSN)", "Numero di serie del costruttore dell'aeromobile (MSN)"},
        {"Aircraft Construction Number (also called L/N or S/N or F/N)",
         "Numero di costruzione dell'aeromobile (L/N, S/N o F/N)"},
        {"Aircraft Tail Number", "Marche dell'aeromobile"},
        {"Phone Number", "Telefono"},
    };
    const std::string trimmed = Trim(kind);
    // The whole trimmed kind must equal a table entry, ignoring ASCII case, so "passport" matches
    // but "Passport No." does not.
    for (const auto& [english, italian] : kKinds)
        if (SameLetters(trimmed, english)) return std::string(italian);
    return std::string(kind);
}

std::string ItalianDocumentNote(std::string_view note)
{
    // This is the same date-or-range pattern as kOneDate but without circa, so the converted date
    // of a match never starts with circa.
    static const std::regex kDated("\\b(issued|expires) (" + std::string(R"((?:\d{1,2} )?(?:[A-Z][a-z]{2,8} )?\d{4})") +
                                   "(?: to " + R"((?:\d{1,2} )?(?:[A-Z][a-z]{2,8} )?\d{4})" + ")?)");
    const std::string text(note);
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), kDated), end; it != end; ++it) {
        const std::smatch& m = *it;
        const std::string date = ConvertedDateOrRange(m[2].str());
        // Text between matches is copied unchanged.
        out.append(from, m[0].first);
        // When the word after issued or expires only looks like a month, as in "issued Baghdad
        // 2003", the match is kept in English.
        if (date.empty()) {
            out += m[0].str();
        } else if (m[1] == "issued") {
            // "il 05/03/2003", "nel 2003", "dal ... al ..."
            out += "rilasciato " + std::string(date.starts_with("dal ") ? "" : date.size() == 10 ? "il " : "nel ") + date;
        } else {
            out += "scadenza " + date;
        }
        // The next copy starts after this match; the tail after the last match is appended below.
        from = m[0].second;
    }
    out.append(from, text.cend());
    return out;
}

std::string ItalianRemark(std::string_view remark)
{
    // Field names that begin a remark, with a blank or colon after them; dated ones convert their date.
    static constexpr std::pair<std::string_view, std::string_view> kFields[] = {
        {"Nationality of Registration", "Nazionalità di registrazione"},
        {"Organization Established Date", "Data di costituzione"},
        {"Organization Type", "Tipo di organizzazione"},
        {"Aircraft Manufacture Date", "Data di costruzione dell'aeromobile"},
        {"Aircraft Model", "Modello dell'aeromobile"},
        {"Aircraft Operator", "Operatore dell'aeromobile"},
        {"Vessel Year of Build", "Anno di costruzione della nave"},
        {"Former Vessel Flag", "Bandiera precedente della nave"},
        {"Other Vessel Flag", "Altra bandiera della nave"},
        {"Other Vessel Call Sign", "Altro nominativo radio della nave"},
        {"Email Address", "Indirizzo e-mail"},
        {"Website", "Sito web"},
        {"Telephone", "Telefono"},
        {"Fax", "Fax"},
        {"Linked To", "Collegato a"},
        {"Additional Sanctions Information -", "Ulteriori informazioni sulle sanzioni:"},
        {"Secondary sanctions risk", "Rischio di sanzioni secondarie"},
        {"Transactions Prohibited For Persons Owned or Controlled By U.S. Financial Institutions",
         "Operazioni vietate alle persone possedute o controllate da istituzioni finanziarie statunitensi"},
        {"Target Type", "Tipo di soggetto"},
        {"Digital Currency Address -", "Indirizzo di valuta digitale:"},
    };
    // The first entry whose name begins the remark and is followed by a colon, a blank or nothing
    // wins.
    for (const auto& [english, italian] : kFields) {
        if (!StartsWith(remark, english)) continue;
        std::string_view rest = remark.substr(english.size());
        if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
        else if (!rest.empty() && rest.front() != ' ') continue;  // another word that begins alike
        const std::string value = Trim(rest);
        // Labels that already end in a colon get no second one.
        const std::string label = italian.ends_with(':') ? std::string(italian) : std::string(italian) + ":";
        // A remark that is only the label gives the bare Italian label. Otherwise the value is
        // converted when it is wholly a date, e.g. "Organization Established Date 5 Mar 2003"
        // gives "Data di costituzione: 05/03/2003".
        return value.empty() ? std::string(italian) : label + " " + ItalianListedDate(value);
    }
    return std::string(remark);
}

}  // namespace kivo::service
