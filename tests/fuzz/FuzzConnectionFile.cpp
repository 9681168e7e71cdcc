// The sibling connection-file reader on any file content: at most four fields, all four exactly
// when nothing failed, and the fields read scramble back into a file that reads the same.

#include "ScratchFile.h"
#include "platform/Cp1252.h"
#include "platform/KivoError.h"
#include "siblings/ConnectionFileReader.h"
#include "siblings/ConnectionFiles.h"

#include <cstdlib>

namespace {

QByteArray RewrittenFile(const QStringList& fields)
{
    QByteArray bytes;
    for (qsizetype n = 0; n < fields.size(); ++n)
        bytes += ToCp1252(ScrambleText(fields[n], QStringLiteral("Scrivi"), kConnectionLineConstants[size_t(n)])) + "\r\n";
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchPath("FSYSCOZ.DLL");
    fuzz::WriteScratch(path, data, size);
    const ConnectionFileContent content = ReadConnectionFile(QString::fromStdString(path));
    if (content.fields.size() > 4 || content.whole() != (content.fields.size() == 4)) std::abort();
    try {
        if (ParseConnectionFile(RewrittenFile(content.fields)).fields != content.fields) std::abort();
    } catch (const KivoError&) {
        std::abort();  // a field that was unscrambled always scrambles back
    }
    return 0;
}
