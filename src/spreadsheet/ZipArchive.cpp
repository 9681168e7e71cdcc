/*
 * Opens a zip archive through minizip and reads its members, either whole or a piece at a time.
 * ZipArchive owns the handle from unzOpen64 and closes it when destroyed. ZipMemberStream borrows
 * that handle: it finds the member, refuses an encrypted one or one whose declared size is over
 * the limit, and then inflates it in pieces of up to 256 KiB until a read returns nothing. read
 * gathers all of one stream's pieces into one array. The stream works on the archive's single
 * current member, so the archive must outlive it and only one stream may be open on it at a time.
 */
#include "spreadsheet/ZipArchive.h"

#include "spreadsheet/SpreadsheetFormats.h"

#include <unzip.h>

namespace {

// Bit 0 of the member's general-purpose flags marks it encrypted.
constexpr uLong kEncryptedFlag = 1;
constexpr int kPieceBytes = 256 * 1024;

[[noreturn]] void FailDamaged(const QString& detail)
{
    throw SheetFailure{SheetProblem::Damaged, detail};
}

[[noreturn]] void FailTooLarge(const QString& name, qint64 maxBytes)
{
    throw SheetFailure{SheetProblem::TooLarge,
                       QStringLiteral("%1 supera %2 MB una volta decompresso").arg(name).arg(maxBytes / (1024 * 1024))};
}

}  // namespace

ZipArchive::ZipArchive(const QString& path) : zip_(unzOpen64(path.toLocal8Bit().constData()))
{
    if (!zip_)
        FailDamaged(QStringLiteral("archivio zip illeggibile"));
}

ZipArchive::~ZipArchive()
{
    unzClose(zip_);
}

bool ZipArchive::contains(const char* member) const
{
    // The 1 makes the name comparison case-sensitive.
    return unzLocateFile(zip_, member, 1) == UNZ_OK;
}

QByteArray ZipArchive::read(const char* member, qint64 maxBytes) const
{
    ZipMemberStream stream(*this, member, maxBytes);
    QByteArray bytes;
    // Only the end of the member gives an empty piece; a damaged or oversized member throws
    // instead, and the stream's destructor closes it.
    for (QByteArray piece = stream.next(); !piece.isEmpty(); piece = stream.next())
        bytes += piece;
    return bytes;
}

ZipMemberStream::ZipMemberStream(const ZipArchive& archive, const char* member, qint64 maxBytes)
    : zip_(archive.zip_), name_(QString::fromUtf8(member)), maxBytes_(maxBytes)
{
    if (unzLocateFile(zip_, member, 1) != UNZ_OK)
        FailDamaged(QStringLiteral("manca %1").arg(name_));
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        FailDamaged(QStringLiteral("%1 illeggibile").arg(name_));
    if (info.flag & kEncryptedFlag)
        throw SheetFailure{SheetProblem::Encrypted, {}};
    // This is the declared size, rejected before anything is inflated; next() checks again against
    // what is actually inflated.
    if (info.uncompressed_size > static_cast<quint64>(maxBytes_))
        FailTooLarge(name_, maxBytes_);
    if (unzOpenCurrentFile(zip_) != UNZ_OK)
        FailDamaged(QStringLiteral("%1 illeggibile").arg(name_));
    // Set only once the member is open, so the destructor closes only what was opened.
    open_ = true;
}

ZipMemberStream::~ZipMemberStream()
{
    if (open_)
        unzCloseCurrentFile(zip_);
}

QByteArray ZipMemberStream::next()
{
    if (!open_)
        return {};
    // For a 600 KiB member the reads give 256, 256 and 88 KiB, and then 0.
    QByteArray piece(kPieceBytes, Qt::Uninitialized);
    const int got = unzReadCurrentFile(zip_, piece.data(), kPieceBytes);
    if (got < 0)
        FailDamaged(QStringLiteral("%1 danneggiato").arg(name_));
    if (got == 0) {
        // Cleared before closing, so a failed close is not repeated by the destructor and later
        // calls return empty.
        open_ = false;
        // Closing checks the member's checksum once all of it has been read.
        if (unzCloseCurrentFile(zip_) != UNZ_OK)
            FailDamaged(QStringLiteral("%1 danneggiato").arg(name_));
        return {};
    }
    // The size in the directory may lie: what is inflated counts.
    inflated_ += got;
    // With a limit of 1 MiB, four full pieces come to exactly 1 MiB and pass; any byte in a fifth
    // piece throws.
    if (inflated_ > maxBytes_)
        FailTooLarge(name_, maxBytes_);
    piece.truncate(got);
    return piece;
}
