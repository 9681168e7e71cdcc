#pragma once
// Read access to the members of a zip archive (the container of .xlsx and .ods), over minizip.

#include <QByteArray>
#include <QString>

class ZipArchive {
public:
    // Throws SheetFailure (Damaged) when the file is not a readable zip archive.
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const char* member) const;
    // The member's bytes. Throws SheetFailure: Encrypted for a password-protected member, Damaged
    // for a missing, corrupt or implausibly large one.
    QByteArray read(const char* member) const;

private:
    void* zip_ = nullptr;
};
