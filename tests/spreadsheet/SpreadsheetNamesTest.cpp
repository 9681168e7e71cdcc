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
const QString kAfterTheGap = QStringLiteral("DOPO IL VUOTO");

QStringList RowNumbers(const SpreadsheetNames& read)
{
    QStringList numbers;
    for (const SpreadsheetRow& row : read.rows)
        numbers << QString::number(row.row);
    return numbers;
}

// A blank cell no longer ends the list: column A is read to its last name, the gap counted.
TEST_F(SpreadsheetFiles, EveryFormatGivesColumnAFromRow2ToItsLastNameCountingBlanks)
{
    struct Case {
        const char* file;
        QStringList names;
        int blankRows;
        QString sheet;
    };
    const QString anagrafiche = QStringLiteral("Anagrafiche");
    const Case cases[] = {
        {"nomi.xls", kNames + QStringList{kAfterTheGap}, 1, anagrafiche},
        {"nomi.xlsx", kNames + QStringList{kAfterTheGap}, 1, anagrafiche},  // the gap holds only blanks
        {"nomi.ods", kNames + QStringList{kAfterTheGap}, 1048000, anagrafiche},  // an empty row repeated
        {"nomi-utf8.csv", kNames + QStringList{kAfterTheGap}, 1, {}},
        {"nomi-1252.csv", kNames + QStringList{kAfterTheGap}, 1, {}},
        {"nomi-utf16le.csv", kNames + QStringList{kAfterTheGap}, 1, {}},
        {"nomi-utf16be.csv", kNames + QStringList{kAfterTheGap}, 1, {}},
        {"inline.xlsx", {QString::fromUtf8("  CAFÉ & CO"), QStringLiteral("VERO"), QStringLiteral("0,1"), kAfterTheGap}, 1,
         QStringLiteral("Nomi")},
        {"a2-vuota.xlsx", {QStringLiteral("ROSSI MARIO")}, 1, anagrafiche},
    };
    for (const Case& c : cases) {
        const SpreadsheetNames read = ReadSpreadsheetNames(file(c.file));
        EXPECT_EQ(read.error, QString()) << c.file;
        EXPECT_EQ(read.names(), c.names) << c.file << ": " << read.names().join(u'|').toStdString();
        EXPECT_EQ(read.blankRows, c.blankRows) << c.file;
        EXPECT_EQ(read.errorCount(), 0) << c.file;
        EXPECT_EQ(read.sheet, c.sheet) << c.file;
        EXPECT_TRUE(read.heading.startsWith(QStringLiteral("Nom"))) << c.file << ": " << read.heading.toStdString();
    }
}

// A formula whose value was never stored is a row in error, never a blank that hides the rows
// below; a formula with its value, and shared texts, read as usual.
TEST_F(SpreadsheetFiles, FormulaWithoutValueIsARowInError)
{
    for (const char* name : {"formula.xlsx", "formula.ods"}) {
        const SpreadsheetNames read = ReadSpreadsheetNames(file(name));
        ASSERT_EQ(read.error, QString()) << name;
        ASSERT_GE(read.rows.size(), 3u) << name;
        EXPECT_EQ(read.rows[0], (SpreadsheetRow{2, QStringLiteral("ROSSI MARIO"), {}})) << name;
        EXPECT_EQ(read.rows[1].row, 3) << name;
        EXPECT_TRUE(read.rows[1].isError()) << name;
        EXPECT_TRUE(read.rows[1].error.startsWith(QStringLiteral("formula senza valore calcolato"))) << name;
        EXPECT_EQ(read.rows[2], (SpreadsheetRow{4, QStringLiteral("BIANCHI ANNA"), {}})) << name;
        EXPECT_EQ(read.errorCount(), 1) << name;
        EXPECT_EQ(read.blankRows, 0) << name;
    }
    EXPECT_EQ(ReadSpreadsheetNames(file("formula.xlsx")).rows.back(), (SpreadsheetRow{5, QStringLiteral("NERI LUCA"), {}}));
}

// Files made to break the reader: deep nesting, repeat counts meant to make gigabytes or a million
// searches. Each is read (or refused) with a message, in bounded memory, and the caller lives on.
TEST_F(SpreadsheetFiles, HostileFilesAreReadWithinBoundsOrRefused)
{
    struct Case {
        const char* file;
        QStringList names;
        QStringList rowNumbers;
        int blankRows;
        int errors;
    };
    const Case cases[] = {
        {"span-annidati.ods", {QStringLiteral("ROSSI MARIO")}, {QStringLiteral("2")}, 0, 0},
        {"gruppi-annidati.ods", {QStringLiteral("VERDI LUCA")}, {QStringLiteral("2")}, 0, 0},
        {"r-annidati.xlsx", {QStringLiteral("GIALLI ELSA")}, {QStringLiteral("2")}, 0, 0},
        // A thousand million blanks asked for: the cell is a row in error, the next name read.
        {"spazi-enormi.ods", {QStringLiteral("NERI ANNA")}, {QStringLiteral("2"), QStringLiteral("3")}, 0, 1},
        // A million empty rows are counted, not made; a name repeated three times is three rows.
        {"righe-vuote-ripetute.ods", QStringList(3, QStringLiteral("BIANCHI PAOLO")),
         {QStringLiteral("1000002"), QStringLiteral("1000003"), QStringLiteral("1000004")}, 1000000, 0},
    };
    for (const Case& c : cases) {
        const SpreadsheetNames read = ReadSpreadsheetNames(file(c.file));
        ASSERT_EQ(read.error, QString()) << c.file;
        EXPECT_EQ(read.names(), c.names) << c.file;
        EXPECT_EQ(RowNumbers(read), c.rowNumbers) << c.file;
        EXPECT_EQ(read.blankRows, c.blankRows) << c.file;
        EXPECT_EQ(read.errorCount(), c.errors) << c.file;
    }
    const SpreadsheetNames spaces = ReadSpreadsheetNames(file("spazi-enormi.ods"));
    EXPECT_EQ(spaces.rows[0].error, QStringLiteral("testo più lungo di 1000 caratteri"));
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
        // A name below the last row a sheet can have would be left out: the file is refused.
        {"nome-oltre-il-foglio.ods", "Il file \"nome-oltre-il-foglio.ods\" è troppo grande per la verifica di massa"},
        {"dichiarato-enorme.xlsx", "Il file \"dichiarato-enorme.xlsx\" è troppo grande per la verifica di massa"},
    };
    for (const Case& c : cases) {
        const SpreadsheetNames read = ReadSpreadsheetNames(file(c.file));
        EXPECT_TRUE(read.error.startsWith(QString::fromUtf8(c.messageStart))) << c.file << ": " << read.error.toStdString();
        EXPECT_TRUE(read.rows.empty()) << c.file;
    }
}

}  // namespace
