#pragma once
// Texts that must survive a trip through Windows-1252 unchanged, such as a file name that a sibling
// program reads back from the result file.

#include <QString>

// The text with every character that has no Windows-1252 code replaced by a Latin form: letters
// with marks Windows-1252 lacks lose the mark (ř -> r, ő -> o), letters without a decomposition use
// a table (Ł -> L, đ -> d), Cyrillic and Greek letters are transliterated (Ж -> Zh, Ω -> O), and
// whatever is left becomes "_". Text that Windows-1252 can write already is returned as it is.
QString ToCp1252Form(const QString& text);
