#pragma once
// What a spreadsheet run will read, in words: shown by the window before the run starts (so that a
// heading in the wrong row or a gap in the names is seen) and written to the log.

#include "spreadsheet/SpreadsheetNames.h"

// "Righe lette: 9 - nominativi: 6 - righe vuote saltate: 2 - righe in errore: 1"
QString SpreadsheetRowsSummary(const SpreadsheetNames& names);

// File, sheet, heading, the counts above and the first `firstNames` names, one item a line.
QString SpreadsheetPreviewText(const QString& fileName, const SpreadsheetNames& names, int firstNames = 5);
