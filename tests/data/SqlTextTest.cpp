// Quoting of SQL values, the ODBC identifier rewrite and password masking, with a round trip
// through a real database for texts that would break or extend a statement.

#include "TestDatabaseFiles.h"
#include "data/Database.h"
#include "data/SqlText.h"

#include <gtest/gtest.h>

namespace {

// One table row: the text given to the function under test and the exact text it must return, both
// as UTF-8 literals.
struct Case {
    const char* input;
    const char* expected;
};

// N is deduced from the array, so a case table of any length can be passed. Each failure is
// labelled with its input, so the case that broke is named in the output.
template <size_t N>
void ExpectEach(QString (*function)(const QString&), const Case (&cases)[N])
{
    for (const Case& c : cases)
        EXPECT_EQ(function(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(SqlQuote, DoublesApostrophesInsideTheQuotes)
{
    // Every apostrophe is doubled and the whole text is then wrapped in quotes. So "O'NEIL"
    // becomes 'O''NEIL', and the empty text still gives the two quotes of an empty literal. The
    // last case shows an injection attempt staying one literal.
    const Case cases[] = {
        {"", "''"},
        {"ABC", "'ABC'"},
        {"O'NEIL", "'O''NEIL'"},
        {"'", "''''"},
        {"a''b", "'a''''b'"},
        {"x' OR '1'='1", "'x'' OR ''1''=''1'"},
    };
    ExpectEach(SqlQuote, cases);
}

TEST(ReplaceApostrophes, WritesTheAcuteAccent)
{
    // One apostrophe becomes one U+00B4 accent, so the length never changes: "''" gives two
    // accents, and text without apostrophes comes back as it went in.
    const Case cases[] = {
        {"D'ANGELO", "D\u00B4ANGELO"},
        {"''", "\u00B4\u00B4"},
        {"NO APOSTROPHE", "NO APOSTROPHE"},
        {"", ""},
    };
    ExpectEach(ReplaceApostrophes, cases);
}

TEST(BracketsToDoubleQuotes, RewritesIdentifiersButNotValues)
{
    // Brackets turn into double quotes only outside single-quoted literals. In the fourth case the
    // doubled apostrophe in 'O''[B]' does not end the literal, so [B] stays while [y] after it is
    // rewritten.
    const Case cases[] = {
        {"SELECT OPE.ORAG as [Ragione Sociale] FROM OPE", "SELECT OPE.ORAG as \"Ragione Sociale\" FROM OPE"},
        {"SELECT db AS [DataBase], dbid as [Id] FROM INDICE", "SELECT db AS \"DataBase\", dbid as \"Id\" FROM INDICE"},
        {"SELECT * FROM OPE WHERE OCOD='[A]'", "SELECT * FROM OPE WHERE OCOD='[A]'"},
        {"SELECT [x] FROM t WHERE a='O''[B]' AND [y]=1", "SELECT \"x\" FROM t WHERE a='O''[B]' AND \"y\"=1"},
        {"no brackets", "no brackets"},
    };
    ExpectEach(BracketsToDoubleQuotes, cases);
}

TEST(MaskPassword, HidesOnlyThePassword)
{
    // The key is matched whatever its case (PWD, pwd, Password), and the value becomes four
    // asterisks whatever its length. Text after the value is kept, spaces included, and a string
    // with no password key comes back unchanged.
    const Case cases[] = {
        {"dsn=KIVO; UID=kivo; PWD=segreta", "dsn=KIVO; UID=kivo; PWD=****"},
        {"DSN=KIVO;pwd=a b c;UID=u", "DSN=KIVO;pwd=****;UID=u"},
        {"dsn=KIVO;Password=x", "dsn=KIVO;Password=****"},
        // Quoted, the password may hold ";" and quotes: all of it is hidden.
        {"dsn=KIVO; UID=u; PWD=\"se;gr\"\"eta\"", "dsn=KIVO; UID=u; PWD=****"},
        {"dsn=KIVO; PWD='a;b' ; UID=u", "dsn=KIVO; PWD=**** ; UID=u"},
        {"provider=Microsoft.Jet.OLEDB.4.0;Data Source=/p/KIVO_97.mdb",
         "provider=Microsoft.Jet.OLEDB.4.0;Data Source=/p/KIVO_97.mdb"},
    };
    ExpectEach(MaskPassword, cases);
}

// Every kind of character goes in through SqlQuote and comes back as typed; nothing else changes.
TEST(SqlQuote, NoValueCanBreakOrExtendAStatement)
{
    FreshDatabase file;
    const Database db = Database::Open(file.connectionString());
    const QString values[] = {
        QStringLiteral("O'NEIL"),
        QStringLiteral("'); DELETE FROM OPE; --"),
        QStringLiteral("x'; DROP TABLE INDICE; SELECT '"),
        QStringLiteral("\"quoted\" \\ back"),
        QStringLiteral("[Ragione Sociale]"),
        QStringLiteral("%_*?"),
        QStringLiteral("riga1\nriga2\r\t"),
        QString::fromUtf8("Nicolò € \u00B4 😀 日本"),
    };
    // A row no value may touch; it is counted in the final total.
    db.execute(QStringLiteral("INSERT INTO OPE (ocod, orag) VALUES ('KEEP', 'kept')"));
    int n = 0;
    for (const QString& value : values) {
        // The codes C1, C2, … are unique, so each lookup finds only the row of its own value.
        const QString code = QStringLiteral("C%1").arg(++n);
        db.execute(QStringLiteral("INSERT INTO OPE (ocod, orag) VALUES (") + SqlQuote(code) + u',' + SqlQuote(value) + u')');
        const auto row = db.firstRow(QStringLiteral("SELECT * From OPE WHERE OCOD=") + SqlQuote(code));
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->value(QStringLiteral("orag")).toString(), value);
        // The value as an operator code, the way the register stores codes typed by the user.
        db.execute(QStringLiteral("INSERT INTO OPE (ocod) VALUES (") + SqlQuote(value) + u')');
        // The value used as the key of a WHERE clause must find the row just stored, so quoting
        // holds in comparisons as well as in VALUES.
        EXPECT_TRUE(db.firstRow(QStringLiteral("SELECT * From OPE WHERE OCOD=") + SqlQuote(value)).has_value());
    }
    RawConnection raw(file.path());
    // One KEEP row plus two inserts per value: with the eight values, 1 + 2 × 8 = 17. Fewer rows
    // would mean a DELETE ran, more would mean an extra INSERT did.
    EXPECT_EQ(raw.count(QStringLiteral("ope")), 1 + 2 * n);
    // The count is read through a second connection on the file; five tables means none of the
    // DROP TABLE texts ran.
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")), QStringLiteral("5"));
}

}  // namespace
