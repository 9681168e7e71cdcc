// The connection-file codec on any file content: each line unscrambled as its line constant
// says; a line that unscrambles scrambles back to the same text.

#include "platform/Cp1252.h"
#include "siblings/ConnectionFiles.h"
#include "platform/KivoError.h"

#include <QRegularExpression>

#include <cstdlib>

namespace {

void CheckRoundTrip(const QString& line, int k)
{
    QString plain;
    try {
        plain = ScrambleText(line, QStringLiteral("Leggi"), k);
    } catch (const KivoError&) {
        return;  // a code out of range: the reader reports it
    }
    if (ScrambleText(plain, QStringLiteral("Scrivi"), k) != line) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FromCp1252(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n|,")));
    for (qsizetype n = 0; n < lines.size() && n < 4; ++n)
        CheckRoundTrip(lines[n], kConnectionLineConstants[size_t(n)]);
    return 0;
}
