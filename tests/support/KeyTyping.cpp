/*
 * Sends text to a widget as one key click per character, and turns each line break into the Return
 * key.
 */
#include "support/KeyTyping.h"

#include <QTest>

void TypeKeys(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(field, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
