#pragma once
// Read access to the members of a zip archive (the container of .xlsx and .ods), over minizip: a
// small member read whole, a large one inflated a piece at a time.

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
    // for a missing or corrupt one, TooLarge for one that inflates beyond `maxBytes`.
    QByteArray read(const char* member, qint64 maxBytes) const;

private:
    friend class ZipMemberStream;
    void* zip_ = nullptr;
};

// One member of an archive inflated a piece at a time; one stream per archive at a time.
class ZipMemberStream {
public:
    // Throws SheetFailure as ZipArchive::read; `maxBytes` bounds what the member may inflate to.
    ZipMemberStream(const ZipArchive& archive, const char* member, qint64 maxBytes);
    ~ZipMemberStream();
    ZipMemberStream(const ZipMemberStream&) = delete;
    ZipMemberStream& operator=(const ZipMemberStream&) = delete;

    // The next piece; empty once the whole member has been read and its checksum found right.
    QByteArray next();

private:
    void* zip_;
    QString name_;
    qint64 maxBytes_;
    qint64 inflated_ = 0;
    bool open_ = false;
};
