#pragma once
// Reading a sibling's connection file, apart from opening the database it names: four fields
// (connection string, two the program does not use, root folder of the attachments), each
// scrambled with its line constant, ended by a line end or a comma.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct ConnectionFileContent {
    QStringList fields;  // unscrambled, in file order; fewer than four when the reading stopped
    QString failure;     // why the reading stopped (the error's description); empty when whole

    bool whole() const { return failure.isEmpty(); }
    // Empty when the reading stopped before it: messages show what was read up to the failure.
    QString connectionString() const { return fields.value(0); }
    QString attachmentsRoot() const { return fields.value(3); }
};

// The fields of a connection file's bytes (Windows-1252), field by field until one fails.
ConnectionFileContent ParseConnectionFile(const QByteArray& bytes);

// The file at `path` parsed as above. Only a regular file of at most a few kilobytes is read: a
// FIFO would block the read for ever and a link to a device would never end. The caller checks
// that the file exists.
ConnectionFileContent ReadConnectionFile(const QString& path);
