/*
 * Runs the control-character pass first, then blanks each forbidden file-name character in place,
 * so the length never changes.
 */
#include "platform/FileNameText.h"

#include "platform/ControlCharacters.h"

QString FileNameText(const QString& text)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString result = ControlCharactersToBlanks(text);
    for (QChar& c : result) {
        if (forbidden.contains(c))
            c = u' ';
    }
    return result;
}
