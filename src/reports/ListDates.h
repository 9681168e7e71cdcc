#pragma once
// The list dates as a person reads them. The search service dates its lists the ISO way
// ("2026-02-27"); printed, they read "27/02/2026" like every other date of the program.

#include "startup/AppContext.h"

#include <QString>
#include <array>

// dd/MM/yyyy for a date written yyyy-MM-dd; any other text (a date already Italian, an empty
// value) as it is.
QString ReadableDate(const QString& date);

// ListDateUE, ListDateUSA and ListDateTALEB of the search, in that order, readable.
std::array<QString, 3> ReadableListDates(const SearchRun& search);
