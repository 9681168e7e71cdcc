#include "platform/ControlCharacters.h"

QString ControlCharactersToBlanks(const QString& text)
{
    QString cleaned = text;
    for (QChar& c : cleaned) {
        // C0, DEL and C1, plus the Unicode line and paragraph separators.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return cleaned;
}
