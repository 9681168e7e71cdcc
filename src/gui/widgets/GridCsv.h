#pragma once
// A list grid saved as a CSV file the way Italian spreadsheets open it: UTF-8 with a byte order
// mark, fields separated by ";", lines ended by CR LF, a field quoted when it holds a ";", a quote
// or a line break (which stays inside the quotes).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;

// The field as written: quoted (quotes doubled) when needed. A field that a spreadsheet would run
// as a formula (starting with = + - @ or a tab) gets a leading apostrophe, so that a name or a
// reason can never run as one when the file is opened.
QString CsvField(const QString& text);

// The whole file: byte order mark, then one line per row.
QByteArray CsvText(const QList<QStringList>& rows);

// The captions and cells of the grid's visible field columns, rows in the order shown.
QList<QStringList> VisibleGridRows(const QTreeWidget* grid);

// Writes the CSV file in one go (aside, then renamed); throws KivoError when it cannot be written.
void WriteCsvFile(const QString& path, const QList<QStringList>& rows, const QString& source);
