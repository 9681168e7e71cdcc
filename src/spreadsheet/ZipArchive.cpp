#include "spreadsheet/ZipArchive.h"

#include "spreadsheet/SpreadsheetFormats.h"

#include <unzip.h>

namespace {

// A worksheet of a million rows is well below this; more is a damaged or hostile archive.
constexpr uLong kMaxMemberSize = 512u * 1024u * 1024u;
constexpr uLong kEncryptedFlag = 1;

[[noreturn]] void FailDamaged(const QString& detail)
{
    throw SheetFailure{SheetProblem::Damaged, detail};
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
    return unzLocateFile(zip_, member, 1) == UNZ_OK;
}

QByteArray ZipArchive::read(const char* member) const
{
    const QString name = QString::fromUtf8(member);
    if (unzLocateFile(zip_, member, 1) != UNZ_OK)
        FailDamaged(QStringLiteral("manca %1").arg(name));
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        FailDamaged(QStringLiteral("%1 illeggibile").arg(name));
    if (info.flag & kEncryptedFlag)
        throw SheetFailure{SheetProblem::Encrypted, {}};
    if (info.uncompressed_size > kMaxMemberSize)
        FailDamaged(QStringLiteral("%1 troppo grande").arg(name));
    if (unzOpenCurrentFile(zip_) != UNZ_OK)
        FailDamaged(QStringLiteral("%1 illeggibile").arg(name));

    QByteArray bytes(static_cast<qsizetype>(info.uncompressed_size), Qt::Uninitialized);
    const int got = unzReadCurrentFile(zip_, bytes.data(), static_cast<unsigned>(bytes.size()));
    // Closing checks the member's CRC once all of it has been read.
    const int closed = unzCloseCurrentFile(zip_);
    if (got != bytes.size() || closed != UNZ_OK)
        FailDamaged(QStringLiteral("%1 danneggiato").arg(name));
    return bytes;
}
