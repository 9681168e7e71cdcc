#pragma once
// The detail in the program's language. The lists write their dates, the names of their fields and
// the kinds of their documents in English; the detail shows these in Italian, while what the lists
// record about the entry (names, numbers, places, countries, free remarks) stays as listed.

#include <string>
#include <string_view>

namespace kivo::service {

// "30 Jul 1957" -> "30/07/1957", "Jul 1957" -> "07/1957", "circa 1957" stays, "01 Jan 1989 to
// 31 Dec 1989" -> "dal 01/01/1989 al 31/12/1989"; a text that is not such a date comes back as it is.
std::string ItalianListedDate(std::string_view text);

// "Passport" -> "Passaporto", "National ID No." -> "Documento d'identità nazionale", ...; a kind
// not known comes back as it is.
std::string ItalianDocumentKind(std::string_view kind);

// A document's note: "issued 05 Mar 2003 expires 04 Mar 2008" -> "rilasciato il 05/03/2003
// scadenza 04/03/2008"; the rest of the note stays.
std::string ItalianDocumentNote(std::string_view note);

// A remark that begins with the name of a field ("Nationality of Registration Korea, North",
// "Organization Established Date 12 Mar 2002") gets that name in Italian and its date converted;
// any other remark stays as listed.
std::string ItalianRemark(std::string_view remark);

}  // namespace kivo::service
