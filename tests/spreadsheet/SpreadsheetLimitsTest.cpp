// A sheet that inflates to 500 MB is read as a stream by the separate reading process, in the memory
// of a desktop; a fault of that process becomes a message and its caller goes on.
#include "spreadsheet/SpreadsheetNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

class LargeSpreadsheet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        QProcess script;
        script.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(KIVO_SPREADSHEET_SCRIPT), folder->path(), QStringLiteral("grande")});
        ASSERT_TRUE(script.waitForFinished(300000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString bigFile() { return folder->filePath(QStringLiteral("500mb.xlsx")); }
    static QTemporaryDir* folder;
};
QTemporaryDir* LargeSpreadsheet::folder = nullptr;

// The largest resident size of any child process waited for so far (the script's included).
long ChildrenPeakMb()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

// The reading process this test program started, once it runs.
pid_t ReaderChild()
{
    const QString parent = QString::number(getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the command name is cut to 15 characters.
        const QString line = QString::fromLatin1(stat.readAll());
        const qsizetype close = line.lastIndexOf(u')');
        const QStringList after = line.mid(close + 2).split(u' ');
        if (line.contains(QStringLiteral("(kivo-leggi-fogl)")) && after.size() > 1 && after[1] == parent)
            return pid_t(entry.toInt());
    }
    return 0;
}

TEST_F(LargeSpreadsheet, SheetOf500MegabytesIsReadAsAStreamInBoundedMemory)
{
    ASSERT_GT(QFileInfo(bigFile()).size(), 0);
    const SpreadsheetNames read = ReadSpreadsheetNames(bigFile());
    ASSERT_EQ(read.error, QString());
    EXPECT_EQ(read.nameCount(), 100000);
    EXPECT_EQ(read.rows.front().name, QStringLiteral("CLIENTE 2"));
    EXPECT_EQ(read.rows.back().name, QStringLiteral("CLIENTE 100001"));
    // The sheet is never held whole (500 MB, twice that as a document tree); the reader needs
    // about 35 MB, the bound leaves room for a sanitizer build.
    EXPECT_LT(ChildrenPeakMb(), 128) << "peak resident size of the reading process";
}

// A reader that dies (as a fault in a library would make it) is a message naming the file.
TEST_F(LargeSpreadsheet, ReaderKilledByASignalIsAMessageAndTheCallerGoesOn)
{
    std::future<SpreadsheetNames> reading = std::async(std::launch::async, [] { return ReadSpreadsheetNames(bigFile()); });
    pid_t child = 0;
    for (int i = 0; i < 500 && !child; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        child = ReaderChild();
    }
    ASSERT_NE(child, 0) << "the reading process was not seen";
    ASSERT_EQ(kill(child, SIGSEGV), 0);
    const SpreadsheetNames read = reading.get();
    EXPECT_TRUE(read.error.startsWith(QStringLiteral("Il file \"500mb.xlsx\" non può essere letto")))
        << read.error.toStdString();
    EXPECT_TRUE(read.rows.empty());
}

}  // namespace
