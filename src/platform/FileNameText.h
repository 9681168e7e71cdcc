#pragma once
// Text taken from a searched name or an operator's name becomes part of a proposed file name: the
// characters no file name can hold (a "/" would even make it a path into another folder) become
// blanks.

#include <QString>

// The text with / \ : * ? " < > | and control characters replaced by blanks.
QString FileNameText(const QString& text);
