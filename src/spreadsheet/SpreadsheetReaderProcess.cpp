// ReadSpreadsheetNames: the file is read by kivo-leggi-foglio, a process of its own under memory
// and time limits. A spreadsheet is outside data and .xls goes through FreeXL, a library we do not
// control: whatever the file does to the reader (a crash, a runaway allocation, a loop), it ends
// that process and becomes a message here, never the window or the run.
#include "spreadsheet/SpreadsheetNames.h"

#include "spreadsheet/SpreadsheetFormats.h"
#include "spreadsheet/SpreadsheetTransfer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <sys/resource.h>

namespace {

constexpr rlim_t kMemoryLimitMb = 1024;
constexpr rlim_t kCpuSeconds = 120;
constexpr int kWallSeconds = 180;  // a reader waiting on a slow disk rather than computing

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimitWorks = false;  // the sanitizer's shadow memory takes terabytes of addresses
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif
#else
constexpr bool kAddressLimitWorks = true;
#endif

const char* const kReaderName = "kivo-leggi-foglio";

// Installed beside the program; a test program finds it in the build's program directory.
QString ReaderProgram()
{
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kReaderName);
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
    return QStringLiteral(KIVO_PROGRAM_DIR "/") + QLatin1String(kReaderName);
}

void LimitThisProcess()
{
    const rlimit cpu{kCpuSeconds, kCpuSeconds};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    if (kAddressLimitWorks) {
        const rlimit memory{kMemoryLimitMb * 1024 * 1024, kMemoryLimitMb * 1024 * 1024};
        setrlimit(RLIMIT_AS, &memory);
    }
}

}  // namespace

SpreadsheetNames ReadSpreadsheetNames(const QString& path)
{
    QProcess reader;
    reader.setProgram(ReaderProgram());
    reader.setArguments({path});
    reader.setChildProcessModifier(LimitThisProcess);
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted()) {
        return FailedRead(QStringLiteral("Impossibile leggere il file %1: il programma di lettura %2 non si avvia (%3).")
                          .arg(QuotedFileName(path), reader.program(), reader.errorString()));
    }
    const bool finished = reader.waitForFinished(kWallSeconds * 1000);
    if (!finished) {
        reader.kill();
        reader.waitForFinished();
    }
    const std::optional<SpreadsheetNames> names = DecodeSpreadsheetNames(reader.readAllStandardOutput());
    if (finished && reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0 && names)
        return *names;
    return FailedRead(QStringLiteral("Il file %1 non può essere letto: la lettura si è interrotta prima della fine "
                                 "(file danneggiato, oppure oltre %2 MB di memoria o %3 secondi di elaborazione).")
                      .arg(QuotedFileName(path))
                      .arg(kMemoryLimitMb)
                      .arg(kCpuSeconds));
}
