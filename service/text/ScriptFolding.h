#pragma once
// Every script written with the letters the client keeps: Latin letters folded to their base
// letters (Ò -> O, ß -> ss, Ł -> L, Ø -> O, Æ -> AE, ḥ -> h), names in other scripts (Arabic,
// Cyrillic, Greek, Chinese...) transliterated to Latin and folded the same way, by ICU
// ("Any-Latin; Latin-ASCII"). Case is kept; what is not a letter (punctuation, the modifier
// letters ʿ and ʾ) is left as it is, for the caller's rule.

#include <string>
#include <string_view>

namespace kivo::service {

std::string FoldScripts(std::string_view utf8);

}  // namespace kivo::service
