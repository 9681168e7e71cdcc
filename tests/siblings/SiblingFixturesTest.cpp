// The sibling databases the import and mass verification tests build on: each is reached through
// its connection file as KIVO reaches it, holds what the test put in, and stays apart from KIVO's
// own tables and from other runs on the shared PostgreSQL server.
#include "siblings/ConnectionFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/SiblingFixtures.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Operator Z'2 has an apostrophe, which checks that the code is quoted correctly in the SQL
// queries; Z1 has an accented town. Fields not named in the initializers keep their defaults.
ZarvaData SmallZarva()
{
    ZarvaData zarva;
    zarva.types = {{"05", "Banca"}, {"30", "Professionista"}};
    zarva.operators = {{.code = "Z1", .name = "ALFA SRL", .vat = "01234567890", .town = "Forlì", .type = "05"},
                       {.code = "Z'2", .name = "BETA SNC", .type = "30"}};
    zarva.intermediaryCustomers = {{.operatorCode = "Z1", .name = "ROSSI MARIO", .recordCode = "1", .recordType = "P"}};
    zarva.otherCustomers = {{.operatorCode = "Z'2", .name = "D'ANGELO ANNA", .recordCode = "7"}};
    return zarva;
}

// Collects the first column of every row as text, in the order the query returns them. A query
// with no rows gives an empty list.
QStringList Column(const Database& db, const QString& sql)
{
    QSqlQuery query = db.select(sql);
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

class SiblingFixtures : public ::testing::Test {
protected:
    // The siblings' files are written in the fixture's Windows directory, which is where
    // SiblingConnection looks for them. program is built before siblings because it is declared
    // first.
    SiblingFixtures() : ctx(program.context(dialogs)), siblings(program.windowsDir())
    {
        ctx.endProgram = [this](int code) { endedWith = code; };
    }
    TempProgramDir program;
    ScriptedDialogs dialogs;
    AppContext ctx;
    SiblingFiles siblings;
    int endedWith = -1;
};

TEST_F(SiblingFixtures, EachSiblingIsReachedThroughItsConnectionFile)
{
    siblings.addZarva(SmallZarva());
    MovikData movik;
    movik.operators = {{.code = "RSSMRA80A01H501U", .description = "STUDIO ROSSI", .town = "Roma", .province = "RM"}};
    movik.customers = {{.operatorCode = "RSSMRA80A01H501U", .name = "VERDI LUCA", .taxCode = "VRDLCU70A01F205X"}};
    siblings.addMovik(movik);
    siblings.addLutera({.operators = {{.code = "L1", .name = "GAMMA SPA"}}});

    struct Case {
        Sibling sibling;
        QString sql;
        QStringList expected;
    };
    const Case cases[] = {
        {Sibling::ZARVA, "SELECT OPE.OCOD FROM OPE INNER JOIN TBTPI ON OPE.OTIPO = TBTPI.COD ORDER BY OPE.ORAG", {"Z1", "Z'2"}},
        {Sibling::ZARVA, "SELECT OLOCA FROM OPE WHERE OCOD='Z1'", {QString::fromUtf8("Forlì")}},
        {Sibling::ZARVA, "SELECT ARAG FROM ANAI WHERE ATipo='P'", {"ROSSI MARIO"}},
        {Sibling::ZARVA, "SELECT ARAG FROM ANAPO WHERE OCOD='Z''2'", {"D'ANGELO ANNA"}},
        {Sibling::MOVIK, "SELECT OSCOM || OSPRO FROM COPE", {"RomaRM"}},
        {Sibling::MOVIK, "SELECT VDES FROM CANA", {"VERDI LUCA"}},
        {Sibling::LUTERA, "SELECT ORAG FROM OPE", {"GAMMA SPA"}},
    };
    for (const Case& c : cases) {
        // Each case connects again, so the connection that is checked belongs to c.sibling.
        ASSERT_TRUE(SiblingConnection(ctx, c.sibling)) << c.sql.toStdString();
        EXPECT_EQ(ctx.sibling.connectionString, siblings.connectionString(c.sibling));
        EXPECT_EQ(ctx.sibling.attachmentsRoot, siblings.attachmentsRoot(c.sibling));
        // The attachments root returned must be a folder that really exists.
        EXPECT_TRUE(QDir(ctx.sibling.attachmentsRoot).exists());
        EXPECT_EQ(Column(ctx.sibling.connection, c.sql), c.expected) << c.sql.toStdString();
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(endedWith, -1);
}

TEST_F(SiblingFixtures, RemovedConnectionFileMeansNotInstalled)
{
    siblings.addLutera({}, QStringLiteral("/arc/lutera"));
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::LUTERA));
    EXPECT_EQ(ctx.sibling.attachmentsRoot, QStringLiteral("/arc/lutera"));
    EXPECT_TRUE(Column(ctx.sibling.connection, "SELECT OCOD FROM OPE").isEmpty());
    // Once the connection file is removed, the sibling reads as not installed, even though its
    // database is still there.
    siblings.removeConnectionFile(Sibling::LUTERA);
    EXPECT_FALSE(SiblingConnection(ctx, Sibling::LUTERA));
}

TEST_F(SiblingFixtures, PostgresZarvaIsSeparateFromKivoAndFromOtherRuns)
{
    if (!PostgresZarva::Available())
        GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset; see scripts/start-postgres.sh)";
    ZarvaData other;
    other.operators = {{.code = "ALTRO", .type = "05"}};
    PostgresZarva first(SmallZarva(), program.windowsDir(), QStringLiteral("/arc/zarva"));
    // second is constructed after first and rewrites the ZARVA file, so the next line writes it
    // again to point at first.
    PostgresZarva second(other, program.windowsDir());  // another run: its file is written last
    WriteSiblingConnectionFile(program.windowsDir(), Sibling::ZARVA, first.connectionString(), QStringLiteral("/arc/zarva"));

    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA)) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(ctx.sibling.connection.kind(), DatabaseKind::Odbc);
    EXPECT_EQ(Column(ctx.sibling.connection, "SELECT OCOD FROM OPE ORDER BY ORAG"), (QStringList{"Z1", "Z'2"}));
    EXPECT_EQ(Column(ctx.sibling.connection, "SELECT ARAG FROM ANAPO"), QStringList{"D'ANGELO ANNA"});
    EXPECT_EQ(Column(ctx.sibling.connection, "SELECT OLOCA FROM OPE WHERE OCOD='Z1'"), QStringList{QString::fromUtf8("Forlì")});
    // Through its admin connection, second's rows are reached only by qualifying the table with
    // its schema.
    EXPECT_EQ(Column(second.admin(), "SELECT OCOD FROM " + second.schema() + ".OPE"), QStringList{"ALTRO"});
    // KIVO's own OPE (same data source, KIVO's user) has no OTIPO: a different table.
    EXPECT_ANY_THROW(first.admin().select(QStringLiteral("SELECT OTIPO FROM OPE")));
}

}  // namespace
