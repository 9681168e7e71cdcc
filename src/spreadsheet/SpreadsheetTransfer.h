#pragma once
// The names read by the separate reading process, as it hands them to the program on its output.

#include "spreadsheet/SpreadsheetNames.h"

#include <QByteArray>
#include <optional>

QByteArray EncodeSpreadsheetNames(const SpreadsheetNames& names);
// Empty when the bytes are not a whole answer of the reading process.
std::optional<SpreadsheetNames> DecodeSpreadsheetNames(const QByteArray& bytes);
