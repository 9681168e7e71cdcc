// "Carica Operatori da ZARVA / MOVIK / LUTERA" through the real menu items of the main window, with
// the operator register open, on sibling databases made by the fixtures: what is asked and told,
// what KIVO's OPE holds afterwards, and whether the register was listed again.
#include "app/ProgramWindows.h"
#include "data/Database.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/operators/OperatorRegister.h"
#include "support/ScriptedDialogs.h"
#include "support/SiblingFixtures.h"
#include "support/TempProgramDir.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The ZARVA question speaks of the code, while the MOVIK and LUTERA questions speak of the codice
// fiscale; the texts are compared exactly.
const QString kZarvaQuestion = QStringLiteral(
    "Questa procedura copia gli OPERATORI di ZARVA (se il codice non è già presente) in KIVO. Confermi la copia?");
const QString kMovikQuestion = QStringLiteral(
    "Questa procedura copia gli OPERATORI di MOVIK (se il codice fiscale non è già presente) in KIVO. Confermi la copia?");
const QString kLuteraQuestion = QStringLiteral(
    "Questa procedura copia gli OPERATORI di LUTERA (se il codice fiscale non è già presente) in KIVO. Confermi la copia?");
// SPIA is written straight into OPE after the register is open, so it appears in the list only if
// an import lists the register again.
const QString kSpy = QStringLiteral("SPIA");  // added behind the register's back: listed only by a refresh

// The main window with the operator register open, on a fresh KIVO database.
struct Program {
    // dir is declared first, so it exists before ctx and siblings are made from it. An empty
    // kivoConnection means the temporary directory's own database.
    explicit Program(const QString& kivoConnection = {}) : ctx(dir.context(dialogs)), siblings(dir.windowsDir())
    {
        ctx.app.Connection = Database::Open(kivoConnection.isEmpty() ? dir.connectionString() : kivoConnection);
        ctx.endProgram = [this](int code) { endCodes.push_back(code); };
        window = std::make_unique<FA>(ctx, ProgramWindowParts());
        window->show();
        window->load();
        // Entering through the welcome window and flushing deferred deletes leaves the operator
        // register open, as every import case needs.
        window->findChild<FINI*>()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QStringList listedCodes() const
    {
        QStringList codes;
        const auto* list = window->operatorRegister()->findChild<QTreeWidget*>(QStringLiteral("LVOpe"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            codes << list->topLevelItem(i)->text(1);
        return codes;
    }

    // Every row of OPE as "ocod|orag|opiva|ocf|oindi|ocap|oloca|opr", in code order, `where` selecting.
    QStringList rows(const QString& where = QStringLiteral("1=1")) const
    {
        // `where` is joined into the SQL as given. Each row's 8 columns are joined with '|', and a
        // NULL column comes out empty, e.g. "A1|UNO||||||".
        QSqlQuery query = ctx.app.Connection.select(
            QStringLiteral("SELECT ocod, orag, opiva, ocf, oindi, ocap, oloca, opr FROM OPE WHERE ") + where + QStringLiteral(" ORDER BY ocod"));
        QStringList result;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < 8; ++i)
                values << query.value(i).toString();
            result << values.join(u'|');
        }
        return result;
    }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    AppContext ctx;
    SiblingFiles siblings;
    std::vector<int> endCodes;
    std::unique_ptr<FA> window;
};

// A message as expected: the whole text, or "start…end" for one with a database's own words inside.
bool Matches(const QString& text, const QString& expected)
{
    // The text is split on the ellipsis U+2026. One part means an exact match, while two mean
    // prefix and suffix, so the database's own error words between them are accepted. Parts past
    // the second are ignored.
    const QStringList parts = expected.split(QChar(0x2026));
    if (parts.size() == 1)
        return text == expected;
    return text.startsWith(parts[0]) && text.endsWith(parts[1]);
}

TEST(OperatorImport, MenuItemsCopyTheSiblingsOperators)
{
    struct Case {
        const char* name;
        const char* menuItem;
        std::function<void(Program&)> prepare;
        MessageAnswer answer;
        QStringList messages;
        QStringList rows;  // OPE afterwards, SPIA left out
        bool refreshed;
    };
    const ZarvaData twoZarva{
        .types = {{"05", "Banca"}},
        .operators = {{"Z1", "ALFA SRL NUOVA", "11111111111", "ALFCF", "VIA NUOVA 1", "40100", "BOLOGNA", "BO", "05"},
                      {"Z2", "BETA SNC", "22222222222", "BETCF", "VIA BETA 2", "47121", "Forlì", "FC", "05"}}};
    // Two spaces, 50 'A', 10 'B' and two spaces; the expected row keeps only the 50 'A', so the
    // description is trimmed and then cut to 50 characters.
    const QString movikDescription = QStringLiteral("  ") + QString(50, u'A') + QStringLiteral("BBBBBBBBBB  ");

    const Case cases[] = {
        {"no connection file", "OPEZARVA", [](Program&) {}, MessageAnswer::Yes,
         {"Il programma ZARVA non è aggiornato alla versione collegata con KIVO. Aggiornare ZARVA e riprovare"}, {}, false},
        {"answer No", "OPEZARVA", [&](Program& p) { p.siblings.addZarva(twoZarva); }, MessageAnswer::No,
         {kZarvaQuestion}, {}, false},
        {"existing code updated, new one added", "OPEZARVA",
         [&](Program& p) {
             p.siblings.addZarva(twoZarva);
             p.ctx.app.Connection.execute(QStringLiteral(
                 "INSERT INTO OPE VALUES ('Z1', 'ALFA SRL', '99999999999', 'VECCHIO', 'VIA VECCHIA', '00000', 'ROMA', 'RM')"));
         },
         MessageAnswer::Yes,
         {kZarvaQuestion, "Copia terminata: 1 operatore aggiunto, 1 operatore aggiornato."},
         {"Z1|ALFA SRL NUOVA|11111111111|ALFCF|VIA NUOVA 1|40100|BOLOGNA|BO",
          QString::fromUtf8("Z2|BETA SNC|22222222222|BETCF|VIA BETA 2|47121|Forlì|FC")},
         true},
        {"MOVIK description trimmed and cut, empty columns also on an existing row", "OPEMOVIK",
         [&](Program& p) {
             // The expected row keeps neither "NON QUESTA" nor the existing row's VAT number,
             // address and postcode: those columns end up empty, while the fiscal code, town and
             // province are written.
             p.siblings.addMovik({.operators = {{"RSSMRA80A01H501U", movikDescription, "NON QUESTA", "RSSMRA80A01H501U",
                                                 "ROMA", "RM", "MILANO", "MI"},
                                                {"NEW", "NUOVO", "", "NWCF", "PISA", "PI", "", ""}}});
             p.ctx.app.Connection.execute(QStringLiteral(
                 "INSERT INTO OPE VALUES ('RSSMRA80A01H501U', 'X', '12345678901', 'X', 'VIA X', '00100', 'X', 'X')"));
         },
         MessageAnswer::Yes,
         {kMovikQuestion, "Copia terminata: 1 operatore aggiunto, 1 operatore aggiornato."},
         {"NEW|NUOVO||NWCF|||PISA|PI", "RSSMRA80A01H501U|" + QString(50, u'A') + "||RSSMRA80A01H501U|||ROMA|RM"},
         true},
        {"empty sibling table", "OPELUTERA", [](Program& p) { p.siblings.addLutera({}); }, MessageAnswer::Yes,
         {kLuteraQuestion, "Copia terminata: 0 operatori aggiunti, 0 operatori aggiornati."}, {}, true},
        {"codes with an apostrophe", "OPELUTERA",
         [](Program& p) {
             // The codes and names keep their apostrophes as written; "O''NEIL" is stored with
             // both quotes. The existing D'AMICO row is updated, and O'NEIL is added.
             p.siblings.addLutera({.operators = {{.code = "D'AMICO", .name = "L'ALBERO SRL"}, {.code = "O'NEIL", .name = "O''NEIL"}}});
             p.ctx.app.Connection.execute(QStringLiteral("INSERT INTO OPE (ocod, orag) VALUES ('D''AMICO', 'VECCHIO')"));
         },
         MessageAnswer::Yes,
         {kLuteraQuestion, "Copia terminata: 1 operatore aggiunto, 1 operatore aggiornato."},
         {"D'AMICO|L'ALBERO SRL||||||", "O'NEIL|O''NEIL||||||"}, true},
        {"a row that cannot be written stops the copy", "OPEZARVA",
         [](Program& p) {
             p.siblings.addZarva({.operators = {{.code = "A1", .name = "UNO"}, {.code = "A2", .name = "DUE"}, {.code = "A3", .name = "TRE"}}});
             // The trigger aborts the insert of A2. A1, written before it, stays in OPE, A3 is
             // never copied, and the register is still listed again.
             p.ctx.app.Connection.execute(QStringLiteral(
                 "CREATE TRIGGER rifiuta BEFORE INSERT ON ope WHEN NEW.ocod = 'A2' BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
         },
         MessageAnswer::Yes,
         {kZarvaQuestion, QString::fromUtf8("Copia interrotta all'operatore A2: …\nOperatori copiati prima dell'errore: 1.")},
         {"A1|UNO||||||"}, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own Program, so every case starts from a fresh directory and
        // database.
        Program p;
        c.prepare(p);
        // SPIA is added after `prepare` and before the import, so only a refresh after the import
        // can show it.
        p.ctx.app.Connection.execute(QStringLiteral("INSERT INTO OPE (ocod, orag) VALUES ('SPIA', 'SPIA')"));
        // The one scripted answer goes to the confirmation; in the "no connection file" case no
        // question is asked and it is never used.
        p.dialogs.answerNextMessage(c.answer);

        p.window->menuItem(QLatin1String(c.menuItem))->trigger();

        ASSERT_EQ(p.dialogs.messages.size(), static_cast<size_t>(c.messages.size()))
            << c.name << ": " << p.dialogs.texts().join(QStringLiteral(" / ")).toStdString();
        for (qsizetype i = 0; i < c.messages.size(); ++i)
            EXPECT_TRUE(Matches(p.dialogs.messages[i].text, c.messages[i])) << c.name << ": " << p.dialogs.messages[i].text.toStdString();
        // SPIA is filtered out here so the expected rows list only what the import wrote.
        EXPECT_EQ(p.rows(QStringLiteral("ocod <> 'SPIA'")), c.rows) << c.name;
        EXPECT_EQ(p.listedCodes().contains(kSpy), c.refreshed) << c.name;
        // No import path ends the program.
        EXPECT_TRUE(p.endCodes.empty()) << c.name;
    }
}

TEST(OperatorImport, QuestionAndMessagesHaveTheirTitlesIconsAndButtons)
{
    Program p;
    // With no MOVIK files yet, the only message is an information titled "Collegamento a MOVIK",
    // and no question is asked.
    p.window->menuItem(QStringLiteral("OPEMOVIK"))->trigger();
    ASSERT_EQ(p.dialogs.messages.size(), 1u);
    EXPECT_EQ(p.dialogs.messages[0].title, QStringLiteral("Collegamento a MOVIK"));
    EXPECT_EQ(p.dialogs.messages[0].icon, MessageIcon::Information);

    // An empty MOVIK table is enough to reach the question; earlier messages are cleared so
    // indexes start at 0.
    p.siblings.addMovik({});
    p.dialogs.messages.clear();
    p.dialogs.answerNextMessage(MessageAnswer::Yes);
    p.window->menuItem(QStringLiteral("OPEMOVIK"))->trigger();
    ASSERT_EQ(p.dialogs.messages.size(), 2u);
    const MessageRequest& question = p.dialogs.messages[0];
    EXPECT_EQ(question.title, QStringLiteral("Copia Operatori"));
    EXPECT_EQ(question.icon, MessageIcon::Information);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MessageAnswer::No);  // an unattended run never copies on its own
    EXPECT_EQ(p.dialogs.messages[1].title, QStringLiteral("Copia Operatori"));
    // The sibling read last stays the current one.
    EXPECT_EQ(p.ctx.sibling.connectionString, p.siblings.connectionString(Sibling::MOVIK));
}

TEST(OperatorImport, ZarvaOnPostgresIntoKivoOnPostgres)
{
    if (!PostgresZarva::Available())
        GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset; see scripts/start-postgres.sh)";
    // KIVO's OPE on the server is shared with other runs: this run's codes carry a tag of their own.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
    // The kept code contains an apostrophe, so quoting is exercised on the server too.
    const QString kept = QStringLiteral("Z'1") + tag;
    const QString added = QStringLiteral("Z2") + tag;
    Program p(qEnvironmentVariable("KIVO_ODBC_CONNECTION"));
    // The doubled quote is the SQL literal for the apostrophe in the kept code; `mine` selects
    // only this run's two codes.
    const QString mine = QStringLiteral("ocod IN ('Z''1%1', 'Z2%1')").arg(tag);
    p.ctx.app.Connection.execute(QStringLiteral("INSERT INTO OPE (ocod, orag, opiva) VALUES ('Z''1%1', 'VECCHIO', '999')").arg(tag));
    {
        // PostgresZarva lives only inside this block; the import and the release of the sibling
        // connection both happen before it is destroyed.
        PostgresZarva zarva({.types = {{"05", "Banca"}},
                             .operators = {{kept, "L'ALFA SRL", "111", "ACF", "VIA A", "40100", QString::fromUtf8("Forlì"), "FC", "05"},
                                           {added, "BETA", "222", "BCF", "VIA B", "20100", "MILANO", "MI", "05"}}},
                            p.dir.windowsDir());
        p.dialogs.answerNextMessage(MessageAnswer::Yes);
        p.window->menuItem(QStringLiteral("OPEZARVA"))->trigger();
        p.ctx.sibling.connection = Database();  // the run's role can go once nothing uses it
    }
    QStringList rows = p.rows(mine);
    rows.sort();  // in code order whatever the server's collation
    // The rows are read and deleted before any check, so this run's codes leave the shared table
    // whatever the checks find.
    p.ctx.app.Connection.execute(QStringLiteral("DELETE FROM OPE WHERE ") + mine);

    EXPECT_EQ(p.dialogs.texts(), (QStringList{kZarvaQuestion, "Copia terminata: 1 operatore aggiunto, 1 operatore aggiornato."}));
    EXPECT_EQ(rows, (QStringList{kept + QString::fromUtf8("|L'ALFA SRL|111|ACF|VIA A|40100|Forlì|FC"),
                                 added + "|BETA|222|BCF|VIA B|20100|MILANO|MI"}));
    // The added code in the list shows the register was listed again after the server import.
    EXPECT_TRUE(p.listedCodes().contains(added));
}

}  // namespace
