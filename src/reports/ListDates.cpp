/*
 * Reformats yyyy-MM-dd text as dd/MM/yyyy; anything unparsable, even an impossible day, comes back
 * unchanged.
 */
#include "reports/ListDates.h"

#include <QDate>

QString ReadableDate(const QString& date)
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : date;
}

std::array<QString, 3> ReadableListDates(const SearchRun& search)
{
    return {ReadableDate(search.ListDateUE), ReadableDate(search.ListDateUSA), ReadableDate(search.ListDateTALEB)};
}
