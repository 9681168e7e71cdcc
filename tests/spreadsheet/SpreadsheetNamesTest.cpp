// The names of a spreadsheet as the mass verification reads them, from files made at test time by
// make_spreadsheets.py with the same libraries people's spreadsheets come from.
#include "spreadsheet/SpreadsheetNames.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SpreadsheetFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        QProcess script;
        // The Debian interpreter: python3-xlwt and python3-openpyxl are installed for it.
        script.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(KIVO_SPREADSHEET_SCRIPT), folder->path()});
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString file(const char* name) { return folder->filePath(QString::fromUtf8(name)); }
    static QTemporaryDir* folder;
};
QTemporaryDir* SpreadsheetFiles::folder = nullptr;

const QStringList kNames{QString::fromUtf8("Nicolò Müller"), QStringLiteral("   ROSSI MARIO"),
                         QStringLiteral("D'ANGELO ANNA"), QStringLiteral("12345"), QStringLiteral("3,5"),
                         QStringLiteral("09/11/2012")};

TEST_F(SpreadsheetFiles, EveryFormatGivesColumnAFromRow2ToTheFirstEmptyCell)
{
    struct Case {
        const char* file;
        QStringList names;
    };
    const Case cases[] = {
        {"nomi.xls", kNames},
        {"nomi.xlsx", kNames},  // ends at a cell holding only blanks
        {"nomi.ods", kNames},   // ends at an empty row repeated a million times
        {"nomi-utf8.csv", kNames},
        {"nomi-1252.csv", kNames},
        {"inline.xlsx", {QString::fromUtf8("  CAFÉ & CO"), QStringLiteral("VERO"), QStringLiteral("0,1")}},
        {"a2-vuota.xlsx", {}},
    };
    for (const Case& c : cases) {
        const SpreadsheetNames read = ReadSpreadsheetNames(file(c.file));
        EXPECT_EQ(read.error, QString()) << c.file;
        EXPECT_EQ(read.names, c.names) << c.file << ": " << read.names.join(u'|').toStdString();
    }
}

TEST_F(SpreadsheetFiles, UnreadableFilesGiveAMessageNamingTheFile)
{
    struct Case {
        const char* file;
        const char* messageStart;
    };
    const Case cases[] = {
        {"manca.xlsx", "Impossibile aprire il file \"manca.xlsx\""},
        {"lettera.txt", "Il file \"lettera.txt\" non è un foglio di calcolo riconosciuto"},
        {"troncato.xlsx", "Il file \"troncato.xlsx\" è danneggiato"},
        {"rovinato.xls", "Il file \"rovinato.xls\" è danneggiato"},
        {"protetto.ods", "Il file \"protetto.ods\" è protetto da password"},
        {"vuoto.xlsx", "Il file \"vuoto.xlsx\" è vuoto"},
        {"vuoto.csv", "Il file \"vuoto.csv\" è vuoto"},
    };
    for (const Case& c : cases) {
        const SpreadsheetNames read = ReadSpreadsheetNames(file(c.file));
        EXPECT_TRUE(read.error.startsWith(QString::fromUtf8(c.messageStart))) << c.file << ": " << read.error.toStdString();
        EXPECT_TRUE(read.names.isEmpty()) << c.file;
    }
}

}  // namespace
