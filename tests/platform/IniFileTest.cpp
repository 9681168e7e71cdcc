// ReadIniValue against the profile API's rules.
#include "platform/IniFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// One table row: a label shown on failure, the raw file bytes, the section and key asked for, and
// the value expected.
struct IniCase {
    const char* name;
    QByteArray content;
    const char* section;
    const char* key;
    QString expected;
};

// Each call writes into its own temporary folder, removed when the call returns, so no case sees
// another's file. EXPECT_TRUE is used because ASSERT_TRUE cannot appear in a function that returns
// a value.
QString ReadFrom(const QByteArray& content, const char* section, const char* key)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("configurazione.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    return ReadIniValue(path, QString::fromUtf8(section), QString::fromUtf8(key));
}

// GoogleTest prints a parameter through this overload, so failures show the case label rather than
// the raw bytes.
void PrintTo(const IniCase& c, std::ostream* out)
{
    *out << c.name;
}

class IniFileTable : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniFileTable, ReadsAsTheProfileApi)
{
    const IniCase& c = GetParam();
    EXPECT_EQ(ReadFrom(c.content, c.section, c.key), c.expected) << c.name;
}

// Longer than the 127 characters a value keeps, so three characters must be cut.
const QByteArray kLong130 = QByteArray("K=") + QByteArray(130, 'x') + "\r\n";

// The text as Notepad's "Unicode" files hold it: UTF-16 with a byte order mark.
QByteArray Utf16WithBom(const QString& text, bool bigEndian)
{
    // WriteBom puts the byte order mark first, and the reader relies on it to tell UTF-16 and its
    // byte order from single-byte text.
    QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder(text);
}

// Shared by the UTF-16 cases so that little and big endian carry the same sections, including an
// accented value.
const QString kTwoSections = QString::fromUtf8("[opzioni]\r\nPNC=Città\r\nPC=Y\r\n[servizio]\r\nHost=h:1\r\n");

// Test names are "case" plus the index, because labels with blanks and punctuation are not valid
// GoogleTest names. The NUL cases give byte counts explicitly, since a literal would stop at the
// first NUL: "[opzioni]\r\nPC=Y\0N\r\n" is 9 + 2 + 4 + 1 + 1 + 2 = 19 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileTable,
    ::testing::Values(
        IniCase{"plain", "[opzioni]\r\nPC=Y\r\n", "opzioni", "PC", "Y"},
        IniCase{"section and key in any case", "[OPZIONI]\r\npc=Y\r\n", "Opzioni", "Pc", "Y"},
        IniCase{"blanks around names and value", "  [ opzioni ]  \r\n\t PNC  =  Studio Rossi  \r\n", "opzioni",
                "PNC", "Studio Rossi"},
        IniCase{"LF line ends", "[opzioni]\nPC=P\n", "opzioni", "PC", "P"},
        IniCase{"last line without line end", "[opzioni]\r\nPC=Y", "opzioni", "PC", "Y"},
        IniCase{"missing key", "[opzioni]\r\nPC=Y\r\n", "opzioni", "PNC", ""},
        IniCase{"missing section", "[altro]\r\nPC=Y\r\n", "opzioni", "PC", ""},
        IniCase{"key of another section", "[altro]\r\nPC=Y\r\n[opzioni]\r\nPNC=x\r\n", "opzioni", "PC", ""},
        IniCase{"key before any section", "PC=Y\r\n[opzioni]\r\n", "opzioni", "PC", ""},
        IniCase{"empty value", "[opzioni]\r\nPC=\r\n", "opzioni", "PC", ""},
        IniCase{"line without equals sign", "[opzioni]\r\nPC\r\n", "opzioni", "PC", ""},
        IniCase{"comment line is no key", "[opzioni]\r\n;PC=Y\r\n", "opzioni", "PC", ""},
        IniCase{"commented key then the real one", "[opzioni]\r\n; PC=N\r\nPC=Y\r\n", "opzioni", "PC", "Y"},
        IniCase{"text after the value belongs to it", "[opzioni]\r\nPC=Y ; yes\r\n", "opzioni", "PC", "Y ; yes"},
        IniCase{"first of two keys wins", "[opzioni]\r\nPC=A\r\nPC=B\r\n", "opzioni", "PC", "A"},
        IniCase{"only the first section of a name", "[opzioni]\r\nPC=A\r\n[opzioni]\r\nPNC=B\r\n", "opzioni",
                "PNC", ""},
        IniCase{"equals sign inside the value", "[servizio]\r\nHost=a=b\r\n", "servizio", "Host", "a=b"},
        IniCase{"matching double quotes dropped", "[opzioni]\r\nPDA=\"/tmp/a b\"\r\n", "opzioni", "PDA", "/tmp/a b"},
        IniCase{"matching single quotes dropped", "[opzioni]\r\nPDA='x'\r\n", "opzioni", "PDA", "x"},
        IniCase{"unmatched quote kept", "[opzioni]\r\nPDA=\"x\r\n", "opzioni", "PDA", "\"x"},
        IniCase{"value cut to 127 characters", QByteArray("[s]\r\n") + kLong130, "s", "K", QString(127, u'x')},
        IniCase{"header up to the last bracket", "[a]b]\r\nK=1\r\n", "a]b", "K", "1"},
        IniCase{"header without closing bracket is no section", "[opzioni\r\nPC=Y\r\n", "opzioni", "PC", ""},
        IniCase{"Windows-1252 bytes", "[opzioni]\r\nPNC=Citt\xE0\r\n", "opzioni", "PNC", QStringLiteral("Città")},
        IniCase{"UTF-8 with byte order mark", "\xEF\xBB\xBF[opzioni]\r\nPNC=Citt\xC3\xA0\r\n", "opzioni", "PNC",
                QStringLiteral("Città")},
        IniCase{"empty key name asks for nothing", "[opzioni]\r\n=x\r\n", "opzioni", "", ""},
        IniCase{"UTF-16 little endian", Utf16WithBom(kTwoSections, false), "opzioni", "PC", "Y"},
        IniCase{"UTF-16 little endian, accented value", Utf16WithBom(kTwoSections, false), "opzioni", "PNC",
                QStringLiteral("Città")},
        IniCase{"UTF-16 big endian", Utf16WithBom(kTwoSections, true), "servizio", "Host", "h:1"},
        IniCase{"CR line ends", "[opzioni]\rPC=Y\r[servizio]\rHost=h\r", "opzioni", "PC", "Y"},
        IniCase{"CR line ends, second section", "[opzioni]\rPC=Y\r[servizio]\rHost=h\r", "servizio", "Host", "h"},
        IniCase{"mixed line ends", "[opzioni]\nPC=Y\r[servizio]\r\nHost=h", "servizio", "Host", "h"},
        IniCase{"NUL byte ends the value", QByteArray("[opzioni]\r\nPC=Y\0N\r\n", 19), "opzioni", "PC", "Y"},
        IniCase{"NUL byte on a line of its own", QByteArray("[opzioni]\r\n\0\r\nPC=Y\r\n", 19), "opzioni", "PC", "Y"},
        IniCase{"NUL byte ends a section name", QByteArray("[opzioni\0x]\r\nPC=Y\r\n", 20), "opzioni", "PC", "Y"},
        IniCase{"header without bracket, later sections kept", "[servizio\r\nHost=h\r\n[opzioni]\r\nPC=Y\r\n",
                "opzioni", "PC", "Y"},
        IniCase{"line without bracket stays in the section before", "[opzioni]\r\nPC=Y\r\n[servizio\r\nHost=h\r\n",
                "opzioni", "Host", "h"},
        IniCase{"end-of-file mark", "[opzioni]\r\nPC=Y\x1A", "opzioni", "PC", "Y"}),
    [](const ::testing::TestParamInfo<IniCase>& info) { return "case" + std::to_string(info.index); });

// A missing file gives an empty value, not an error.
TEST(IniFile, MissingFileReadsEmpty)
{
    QTemporaryDir dir;
    EXPECT_EQ(ReadIniValue(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("opzioni"), QStringLiteral("PC")),
              QString());
    // A folder where the file should be reads as a missing file.
    EXPECT_EQ(ReadIniValue(dir.path(), QStringLiteral("opzioni"), QStringLiteral("PC")), QString());
}

// 126 letters, then an emoji taking two UTF-16 units: a cut at 127 units would fall between them,
// so the whole emoji goes.
TEST(IniFile, CutNeverSplitsACharacter)
{
    // 126 letters and then a character outside the basic plane: the cut keeps 126.
    const QString value = QString(126, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("zz");
    // Written as UTF-8 without a byte order mark.
    const QString read = ReadFrom("[s]\nK=" + value.toUtf8() + "\n", "s", "K");
    EXPECT_EQ(read, QString(126, u'a'));
}

// The whole file is read once into something that answers every lookup.
TEST(IniFile, ParsedOnceAnswersEveryLookup)
{
    // Parse takes the text directly. Section and key both match in any case, and a key asked for
    // under another section reads empty.
    const IniFile ini = IniFile::Parse("[opzioni]\r\nPC=Y\r\nTipoDb=S\r\n[servizio]\r\nHost=h\r\n");
    EXPECT_EQ(ini.value(QStringLiteral("opzioni"), QStringLiteral("PC")), QStringLiteral("Y"));
    EXPECT_EQ(ini.value(QStringLiteral("OPZIONI"), QStringLiteral("tipodb")), QStringLiteral("S"));
    EXPECT_EQ(ini.value(QStringLiteral("servizio"), QStringLiteral("Host")), QStringLiteral("h"));
    EXPECT_EQ(ini.value(QStringLiteral("servizio"), QStringLiteral("PC")), QString());
}

// Something that is not a regular file reads as no file, without waiting for a writer.
TEST(IniFile, FifoReadsAsNoFile)
{
    // Opening a FIFO for reading would block until a writer appears, so this test only finishes if
    // the reader refuses it without opening it.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("configurazione.ini"));
    // Without the FIFO the check below would mean nothing, so the test stops here.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ReadIniValue(fifo, QStringLiteral("opzioni"), QStringLiteral("PC")), QString());
}

}  // namespace
