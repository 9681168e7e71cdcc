#pragma once
// Search-text normalisation shared by the lists and the queries.
//
// The client sends its search element upper-cased, its letters folded to A-Z (accents to their
// base letters, other scripts transliterated) and only A-Z, 0-9 and blanks kept. List names are
// indexed in that same form and in a folded form where punctuation and apostrophes become blanks,
// so that DELL'AQUILA is found as DELLAQUILA and as DELL AQUILA, with or without accents.

#include <string>
#include <string_view>
#include <vector>

namespace kivo::service {

// Exactly the client's rule: letters folded to A-Z (FoldScripts), upper case, then only A-Z, 0-9
// and blank kept; blanks stay as they are.
std::string NormaliseLikeClient(std::string_view utf8);

// Letters folded to A-Z as the client does (É -> E, ß -> SS, Ø -> O, Arabic and Cyrillic
// transliterated), every other character that is not a letter or digit becomes a blank; upper case.
std::string FoldToAscii(std::string_view utf8);

// Words of a normalised text, split at blanks, empty ones skipped.
std::vector<std::string> SplitTokens(std::string_view text);

// The words joined by single blanks.
std::string JoinTokens(const std::vector<std::string>& tokens);

// Only A-Z and 0-9 of a normalised or folded text: the key of identity-document numbers.
std::string IdentifierKey(std::string_view utf8);

// Decodes one UTF-8 sequence at pos (advancing it); malformed bytes decode as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace kivo::service
