#pragma once
// Values written into line-based files and logs come from command lines, settings and the search
// service; a line break inside one would start a line of its own and could forge an entry.

#include <QString>

// The text with every control character (line breaks and tabs included) replaced by a blank.
QString ControlCharactersToBlanks(const QString& text);
