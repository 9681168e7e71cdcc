#pragma once
// The rules of typed input that need no window: the check character of a tax code, dates typed in
// the short forms people use, and the centring of a field's error message.

#include <QString>

// The message with as many blanks on each side as centre it in about 100 characters
// (50 - length/2, halves rounded to even); messages of 50 or more characters are left alone.
QString CentreErrorMessage(const QString& message);

// 0 when the code is accepted. Eleven characters (a company's numeric code): 1 when it holds a
// letter. Otherwise the code of the check character that the first fifteen characters call for.
int CheckTaxCode(const QString& text);

enum class TypedDate { Missing = 0, Invalid = 1, Valid = 2 };

// How a two-digit year is read: the rule of the typed dates (below 10 are 20yy, the others 19yy),
// or always 20yy where no date can lie in the last century (the decisions this program keeps).
enum class TwoDigitYears { Pivot, Always20yy };

// Reads a date typed as dd/mm/yyyy, ddmmyyyy, ddmmyy and the like; on Valid, normalised is
// "dd/mm/yyyy". February has 29 days.
TypedDate NormaliseTypedDate(const QString& text, QString* normalised, TwoDigitYears years = TwoDigitYears::Pivot);
