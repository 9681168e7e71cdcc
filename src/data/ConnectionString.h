#pragma once
// Reading and writing the connection strings that the program and its siblings write: "key=value"
// pairs separated by ";", keys in any case, blanks around keys and values ignored. A value holding
// ";" or '"' is written between double quotes, a quote inside doubled, as connection strings do.

#include <QMap>
#include <QString>

// The pairs of the string, keys in lower case ("data source", "dsn", "uid", "pwd" ...), quoted
// values unquoted.
QMap<QString, QString> ParseConnectionString(const QString& connectionString);

// The value as it goes after "key=": quoted when it holds ";" or '"' or begins with an apostrophe,
// else as it is.
QString ConnectionStringValue(const QString& value);
