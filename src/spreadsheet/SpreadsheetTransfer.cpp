/*
 * Turns SpreadsheetNames into a QDataStream byte string that the reading process writes on its
 * output, and reads it back in the program. The layout is: marker, error, sheet, heading,
 * blank-row count, row count, then each row's number, name and error, then the marker again. Both
 * functions must keep the same field order and types.
 */
#include "spreadsheet/SpreadsheetTransfer.h"

#include <QDataStream>
#include <QIODevice>

namespace {

const QByteArray kMagic("KIVO-FOGLIO-1");

}  // namespace

QByteArray EncodeSpreadsheetNames(const SpreadsheetNames& names)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixed-width qint32/quint32 keep the byte layout independent of the platform's int size.
    out << kMagic << names.error << names.sheet << names.heading << qint32(names.blankRows) << quint32(names.rows.size());
    for (const SpreadsheetRow& row : names.rows)
        out << qint32(row.row) << row.name << row.error;
    out << kMagic;  // a cut answer lacks it
    return bytes;
}

std::optional<SpreadsheetNames> DecodeSpreadsheetNames(const QByteArray& bytes)
{
    QDataStream in(bytes);
    QByteArray magic;
    SpreadsheetNames names;
    qint32 blankRows = 0;
    quint32 count = 0;
    in >> magic >> names.error >> names.sheet >> names.heading >> blankRows >> count;
    if (magic != kMagic || in.status() != QDataStream::Ok)
        return std::nullopt;
    names.blankRows = blankRows;
    // A failed stream ends the loop early. A count larger than the rows actually sent therefore
    // cannot loop on, and the trailing check below rejects the result.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        SpreadsheetRow row;
        qint32 number = 0;
        in >> number >> row.name >> row.error;
        row.row = number;
        names.rows.push_back(std::move(row));
    }
    in >> magic;
    // The trailing marker is read only after every row, so output cut anywhere yields nullopt.
    if (magic != kMagic || in.status() != QDataStream::Ok)
        return std::nullopt;
    return names;
}
