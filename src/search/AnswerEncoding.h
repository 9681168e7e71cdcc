#pragma once
// The parser reads UTF-8, UTF-16, UTF-32 and Latin-1 by itself; an answer declared in the Windows
// Western code page would come out with replacement characters, so it is re-encoded first.

#include <QByteArray>
#include <optional>

// The answer as UTF-8 when its XML declaration names windows-1252 (or cp1252); nothing otherwise.
std::optional<QByteArray> Cp1252AnswerAsUtf8(const QByteArray& answer);
