#pragma once
// The text a name search sends: every letter folded to A-Z, then upper case with only A-Z, 0-9
// and blanks kept.

#include <QString>

// Latin letters fold to their base letters (Ò -> O, Ü -> U, ß -> SS, Ł -> L, Ø -> O, Æ -> AE,
// ḥ -> H; the modifier letters ʿ and ʾ are dropped), names in other scripts (Arabic, Cyrillic,
// Greek, Chinese) are transliterated to Latin by ICU ("Any-Latin; Latin-ASCII"). Then upper case,
// and only the characters whose Windows-1252 codes are A-Z, 0-9 and blank are kept: apostrophes,
// hyphens and dots disappear, blanks stay where they are.
QString NormaliseSearchText(const QString& text);
