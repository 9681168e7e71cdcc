/*
 * Converts raw cell values into the text a spreadsheet would show. Whole numbers print plainly,
 * while other numbers get up to 15 significant digits and a decimal comma. Serial day numbers and
 * ISO strings become dd/MM/yyyy dates with HH:mm:ss times, and booleans become VERO/FALSO.
 * ShowSerialDate falls back to ShowNumber outside the date range.
 */
#include "spreadsheet/SpreadsheetFormats.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace {

constexpr qint64 kSecondsPerDay = 86400;

QString ShowDateAndTime(const QDate& date, qint64 seconds, bool dateOnly, bool timeOnly)
{
    // Callers pass seconds already reduced below 86400, so the int cast cannot overflow.
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
    if (timeOnly)
        return time.toString(QStringLiteral("HH:mm:ss"));
    if (dateOnly)
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    return date.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

QString ShowNumber(double value)
{
    // Integral values below 1e15 print without decimals or exponent, e.g. 42.0 gives "42".
    // Anything else takes the 'G' route, e.g. 0.5 gives "0,5".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // Excel's "General" format: at most 15 significant digits, exponent in capitals.
    return QString::number(value, 'G', 15).replace(u'.', u',');
}

QString ShowSerialDate(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0)  // past 31/12/9999: not a date
        return ShowNumber(serial);
    // The value is rounded to whole seconds before splitting, so a time just short of a second
    // does not drift. For example, 45000.5 gives 3888043200 seconds, which is day 45000 with 43200
    // seconds left, i.e. "12:00:00".
    qint64 seconds = std::llround(serial * kSecondsPerDay);
    const qint64 days = seconds / kSecondsPerDay;
    seconds %= kSecondsPerDay;
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else  // the 1900 system counts a 29/02/1900 that never was: day 60 and later are one too many
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    // Only day 0 of the 1900 system is a bare time, e.g. 0.25 gives "06:00:00". A whole serial has
    // seconds 0 and prints the date alone.
    const bool timeOnly = days == 0 && !date1904;
    return ShowDateAndTime(date, seconds, seconds == 0, timeOnly && seconds != 0);
}

QString ShowIsoDate(const QString& iso)
{
    // The first ten characters are tried as a date. If they are not one, the whole text is tried
    // as a time, and if that also fails the input comes back unchanged.
    const QString text = iso.trimmed();
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid()) {
        const QTime time = QTime::fromString(text, Qt::ISODate);
        return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : iso;
    }
    if (text.size() <= 10)
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    // The eight characters after the 'T' or space are taken as HH:mm:ss, so fractions and time
    // zones are ignored. Midnight is dropped, leaving the date alone.
    const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid() || time == QTime(0, 0))
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    return date.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
}

QString ShowBoolean(bool value)
{
    return value ? QStringLiteral("VERO") : QStringLiteral("FALSO");
}
