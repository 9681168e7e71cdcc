#pragma once
// Typing as a user does, key by key, any character included (QTest::keyClicks knows only ASCII).

#include <QString>

class QWidget;

// Sends each character as a key click; a line break is the Return key.
void TypeKeys(QWidget* field, const QString& text);
