// The operator register FOPC driven offscreen on a temporary program directory, with the message
// boxes scripted and a fake search service.

#include "data/Database.h"
#include "gui/operators/OperatorRegister.h"
#include "gui/widgets/InputChecks.h"
#include "startup/WindowNavigation.h"
#include "support/FakeSoapServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Stands for the main window's side: records the hand-overs instead of opening windows.
class RecordingNavigation : public WindowNavigation {
public:
    // Each override only appends to one of the lists below, so a test can count child windows,
    // outcome windows and step-backs that the register asked for without any window being opened.
    void showChild(QWidget*, const QString& key) override { shown << key; }
    void showOutcome(const QString& searchedText) override { outcomes << searchedText; }
    void stepBack(const QString& fromKey) override { steps << fromKey; }
    // Child keys, searched texts and step-back keys, in the order the register handed them over;
    // the tests read outcomes only.
    QStringList shown;
    QStringList outcomes;
    QStringList steps;
};

// Each test gets a fresh temporary program directory, scripted dialogs, a fake search service and
// a recording navigation. Members are destroyed in reverse order, so register_ goes first, before
// the context and services it was built on.
class OperatorRegister : public ::testing::Test {
protected:
    // ctx is built from dir.context(dialogs) in the initialiser list, which works only because dir
    // and dialogs are declared before ctx and so are already constructed.
    OperatorRegister() : ctx(dir.context(dialogs))
    {
        // The database lives in the temporary directory, so OPE starts with no rows unless the
        // test calls addOperator.
        ctx.app.Connection = Database::Open(dir.connectionString());
        ctx.navigation = &navigation;
        // The fake server keeps every request it receives, which lets the tests count searches and
        // read the body of each one.
        ctx.service.host = service.hostAndPort();
        // A 200 answer with one index element plus the list dates; it is sent for any search the
        // test has not scripted with answerNext.
        service.setDefaultAnswer(PreparedAnswer{200, "application/soap+xml; charset=utf-8",
                                                IndexAnswer(IndexElement("ROSSI MARIO", "UE", "1234") + ListDateElements())});
    }

    // The tax code, VAT number and province 'PR' are the same for every row. The three arguments
    // go into the SQL text as they are, so the literals passed hold no apostrophe.
    void addOperator(const char* code, const char* name, const char* town)
    {
        ctx.app.Connection.execute(QStringLiteral("INSERT INTO OPE (OCOD, ORAG, OCF, OPIVA, OLOCA, OPR) VALUES ('%1', '%2', "
                                                  "'AAAAAA00A00A000I', '12345678901', '%3', 'PR')")
                                       .arg(QLatin1String(code), QLatin1String(name), QLatin1String(town)));
    }

    // The window must be the active one because the focus, Tab and click tests below need real
    // keyboard focus. Lista then fills the list and the detail fields from OPE. A second call
    // replaces the earlier window.
    FOPC& open()
    {
        register_ = std::make_unique<FOPC>(ctx);
        register_->resize(1000, 700);
        register_->show();
        register_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(register_.get()));
        register_->Lista();
        return *register_;
    }

    // findChild returns null when no child has that name, so a misspelt name fails on first use.
    QLineEdit* field(const char* name) { return register_->findChild<QLineEdit*>(QLatin1String(name)); }
    // Column 1 holds the code and column 2 the name, as the header checks show.
    QTreeWidget* list() { return register_->findChild<QTreeWidget*>(QStringLiteral("LVOpe")); }

    // COUNT(*) always yields one row, so the optional from firstRow is dereferenced without a
    // check.
    int operatorCount()
    {
        return ctx.app.Connection.firstRow(QStringLiteral("SELECT COUNT(*) FROM OPE"))->value(0).toInt();
    }

    QString storedName(const char* code)
    {
        const auto row = ctx.app.Connection.firstRow(QStringLiteral("SELECT ORAG FROM OPE WHERE OCOD='%1'").arg(QLatin1String(code)));
        return row ? row->value(0).toString() : QStringLiteral("<none>");
    }

    // Fills the five fields that the save checks with values that pass them; a test then blanks or
    // changes one field to look at a single rule.
    void fillValidOperator(const QString& code)
    {
        field("tocod")->setText(code);
        field("torag")->setText(QStringLiteral("STUDIO NUOVO"));
        field("tocf")->setText(QStringLiteral("AAAAAA00A00A000I"));
        field("topiva")->setText(QStringLiteral("12345678901"));
        field("toloca")->setText(QStringLiteral("PARMA"));
    }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    FakeSoapServer service;
    RecordingNavigation navigation;
    // Shared with the register: after each action the tests read the current operator and name,
    // OperatorToSelect, the search kind and the run id from it.
    AppContext ctx;
    // Kept here so that field() and list() can search the open window.
    std::unique_ptr<FOPC> register_;
};

// With no rows, no operator is current and the detail fields hold a single blank rather than being
// empty.
TEST_F(OperatorRegister, EmptyTableLeavesTheFieldsBlank)
{
    FOPC& window = open();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(ctx.app.CurrentOperator, QString());
    // This single blank is what TypingIntoAFieldReplacesItsBlank expects to find and replace.
    EXPECT_EQ(field("tocod")->text(), QStringLiteral(" "));
    EXPECT_EQ(field("torag")->text(), QStringLiteral(" "));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Elenco Operatori che effettuano la ricerca"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(OperatorRegister, ListShowsTheFirstOperatorInNameOrder)
{
    // B1 is inserted before A1, so A1 showing first proves that the list is sorted by name, not by
    // insertion.
    addOperator("B1", "ZETA SRL", "ROMA");
    addOperator("A1", "ALFA SPA", "MILANO");
    open();
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    EXPECT_EQ(list()->headerItem()->text(1), QStringLiteral("Codice"));
    EXPECT_EQ(list()->headerItem()->text(2), QStringLiteral("Ragione Sociale"));
    EXPECT_EQ(list()->topLevelItem(0)->text(2), QStringLiteral("ALFA SPA"));
    // Besides heading the list, the first row becomes the current operator and fills every detail
    // field.
    EXPECT_EQ(ctx.app.CurrentOperator, QStringLiteral("A1"));
    EXPECT_EQ(ctx.app.CurrentOperatorName, QStringLiteral("ALFA SPA"));
    EXPECT_EQ(field("tocod")->text(), QStringLiteral("A1"));
    EXPECT_EQ(field("toloca")->text(), QStringLiteral("MILANO"));
    EXPECT_EQ(field("tocf")->text(), QStringLiteral("AAAAAA00A00A000I"));
}

TEST_F(OperatorRegister, SavingWithAMissingFieldNamesThatField)
{
    struct Missing {
        const char* field;
        const char* message;
    };
    // The two blanks in the name message and the feminine form for the VAT number are compared
    // exactly as listed.
    const Missing cases[] = {
        {"tocod", "Codice Operatore non valido."},
        {"torag", "Ragione Sociale/Nome  Operatore non valido."},
        {"tocf", "Codice Fiscale Operatore non valido."},
        {"topiva", "Partita Iva Operatore non valida."},
        {"toloca", "Indicare la località"},
    };
    FOPC& window = open();
    for (const Missing& c : cases) {
        // Cleared each pass so that messages from earlier cases are not counted.
        dialogs.messages.clear();
        fillValidOperator(QStringLiteral("N1"));
        // Only this field is blanked, so the single expected message must name this field alone.
        field(c.field)->setText(QStringLiteral("   "));  // blanks only: empty once the leading blanks go
        window.Conferma();
        EXPECT_FALSE(window.isValid()) << c.field;
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.field;
        // The expected text goes through CentreErrorMessage, so the check covers the formatted
        // message and not just the bare wording.
        EXPECT_EQ(dialogs.messages[0].text, CentreErrorMessage(QString::fromUtf8(c.message))) << c.field;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Errore"));
        EXPECT_TRUE(field(c.field)->hasFocus()) << c.field;
        // A failed check must write nothing: OPE stays empty in every case.
        EXPECT_EQ(operatorCount(), 0) << c.field;
    }
}

TEST_F(OperatorRegister, AMissingFieldStaysRedUntilTheUserTypesInIt)
{
    const QColor red(255, 0, 0);
    FOPC& window = open();
    for (const char* name : {"tocod", "torag"}) {
        dialogs.messages.clear();
        fillValidOperator(QStringLiteral("N1"));
        QLineEdit* missing = field(name);
        missing->setText(QStringLiteral(" "));
        // Clicking the button instead of calling Conferma lets focus move as it would for a user,
        // which the colour checks need.
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Cmd_Conferma")), Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1u) << name;
        ASSERT_TRUE(missing->hasFocus()) << name;
        // A red base colour marks the field as left wrong.
        EXPECT_EQ(missing->palette().color(QPalette::Base), red) << name;

        // Leaving by Tab and coming back by a click change nothing: the field is still wrong.
        QTest::keyClick(missing, Qt::Key_Tab);
        EXPECT_FALSE(missing->hasFocus()) << name;
        EXPECT_EQ(missing->palette().color(QPalette::Base), red) << name;
        QTest::mouseClick(missing, Qt::LeftButton);
        ASSERT_TRUE(missing->hasFocus()) << name;
        EXPECT_EQ(missing->palette().color(QPalette::Base), red) << name;

        // Only typing clears the red: while the field has focus it takes FocusColour, and after
        // the Tab it takes FieldColour.
        QTest::keyClicks(missing, QStringLiteral("X"));
        EXPECT_EQ(missing->palette().color(QPalette::Base), ctx.app.FocusColour) << name;
        QTest::keyClick(missing, Qt::Key_Tab);
        EXPECT_EQ(missing->palette().color(QPalette::Base), ctx.app.FieldColour) << name;
    }
}

TEST_F(OperatorRegister, SavingANewCodeAddsItInUpperCaseAndSelectsIt)
{
    addOperator("A1", "ALFA SPA", "MILANO");
    FOPC& window = open();
    // Aggiungi empties the code field, ready for a new entry.
    window.Aggiungi();
    EXPECT_EQ(field("tocod")->text(), QString());
    // Lower case and leading blanks on purpose, to check how the save normalises them.
    field("tocod")->setText(QStringLiteral("  m7"));
    field("torag")->setText(QStringLiteral("  studio d'angelo  "));
    field("tocf")->setText(QStringLiteral("aaaaaa00a00a000i"));
    field("topiva")->setText(QStringLiteral("12345678901"));
    field("toloca")->setText(QStringLiteral("parma"));
    window.Conferma();

    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(operatorCount(), 2);
    // Upper case, leading blanks gone, trailing blanks kept; the apostrophe stored as typed.
    EXPECT_EQ(storedName("M7"), QStringLiteral("STUDIO D'ANGELO  "));
    // The new code becomes current, OperatorToSelect is left empty, and the list's current row and
    // code field both show M7.
    EXPECT_EQ(ctx.app.CurrentOperator, QStringLiteral("M7"));
    EXPECT_EQ(ctx.app.OperatorToSelect, QString());
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    ASSERT_NE(list()->currentItem(), nullptr);
    EXPECT_EQ(list()->currentItem()->text(1), QStringLiteral("M7"));
    EXPECT_EQ(field("tocod")->text(), QStringLiteral("M7"));
}

TEST_F(OperatorRegister, SavingAnExistingCodeChangesThatOperator)
{
    addOperator("A1", "ALFA SPA", "MILANO");
    addOperator("B1", "BETA SRL", "ROMA");
    FOPC& window = open();
    // B1 already exists, so this save must update that row and not add one.
    fillValidOperator(QStringLiteral("B1"));
    field("torag")->setText(QStringLiteral("BETA NUOVA SRL"));
    window.Conferma();
    // The count stays at 2, A1 is untouched, and the current name takes the new value.
    EXPECT_EQ(operatorCount(), 2);
    EXPECT_EQ(storedName("B1"), QStringLiteral("BETA NUOVA SRL"));
    EXPECT_EQ(storedName("A1"), QStringLiteral("ALFA SPA"));
    ASSERT_NE(list()->currentItem(), nullptr);
    EXPECT_EQ(list()->currentItem()->text(1), QStringLiteral("B1"));
    EXPECT_EQ(ctx.app.CurrentOperatorName, QStringLiteral("BETA NUOVA SRL"));
}

TEST_F(OperatorRegister, DeleteAsksAndActsOnlyOnYes)
{
    addOperator("A1", "ALFA SPA", "MILANO");
    addOperator("B1", "BETA SRL", "ROMA");
    addOperator("C1", "GAMMA SAS", "TORINO");
    FOPC& window = open();
    list()->setCurrentItem(list()->topLevelItem(1));
    // LVOpe_Click is called after setCurrentItem so that B1 is loaded as the current operator
    // before the delete.
    window.LVOpe_Click();
    ASSERT_EQ(ctx.app.CurrentOperator, QStringLiteral("B1"));

    // The scripted answer applies to the next message only. No must leave all three rows in place
    // and B1 current.
    dialogs.answerNextMessage(MessageAnswer::No);
    window.Elimina();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const MessageRequest& question = dialogs.messages[0];
    EXPECT_EQ(question.text, QStringLiteral("Confermi l'Eliminazione di questo OPERATORE?"));
    EXPECT_EQ(question.title, QStringLiteral("Richiesta conferma"));
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    // No is the default button, so pressing Enter on the box does not delete anything.
    EXPECT_EQ(question.defaultButton, MessageAnswer::No);
    EXPECT_EQ(question.icon, MessageIcon::Information);
    EXPECT_EQ(operatorCount(), 3);
    EXPECT_EQ(ctx.app.CurrentOperator, QStringLiteral("B1"));

    dialogs.answerNextMessage(MessageAnswer::Yes);
    window.Elimina();
    EXPECT_EQ(operatorCount(), 2);
    EXPECT_EQ(storedName("B1"), QStringLiteral("<none>"));
    // After the delete, the first row by name, A1, becomes current and fills the fields.
    EXPECT_EQ(ctx.app.CurrentOperator, QStringLiteral("A1"));
    EXPECT_EQ(field("tocod")->text(), QStringLiteral("A1"));
}

TEST_F(OperatorRegister, SearchTakesOneElementByPriority)
{
    struct Case {
        const char* name;
        const char* taxCode;
        const char* document;
        const char* kind;
        const char* sent;
        bool taxCodeKept;
        bool documentKept;
    };
    // The priority is name, then tax code, then document. In the first case all three are set, so
    // the kind is N, the upper-cased name is sent, and both other fields are emptied. In the
    // second the name is blank, so the kind is C, the tax code is kept and the document emptied.
    // In the third the kind is D.
    const Case cases[] = {
        {"rossi mario", "RSSMRA85T10A562S", "AB123", "N", "ROSSI MARIO", false, false},
        {"  ", "RSSMRA85T10A562S", "AB123", "C", "RSSMRA85T10A562S", true, false},
        {"", " ", "AB123", "D", "AB123", true, true},  // a document search empties nothing
    };
    addOperator("A1", "ALFA SPA", "MILANO");
    FOPC& window = open();
    // The number of searches so far; the fake service's request list must grow by one on each
    // pass.
    size_t requests = 0;
    for (const Case& c : cases) {
        field("NomeRic")->setText(QLatin1String(c.name));
        field("CFRic")->setText(QLatin1String(c.taxCode));
        field("DocRic")->setText(QLatin1String(c.document));
        window.Cerca_Click();
        EXPECT_EQ(ctx.search.SearchKind, QLatin1String(c.kind)) << c.kind;
        // The emptied fields are checked with isEmpty, so a field that is kept must still hold its
        // text.
        EXPECT_EQ(field("CFRic")->text().isEmpty(), !c.taxCodeKept) << c.kind;
        EXPECT_EQ(field("DocRic")->text().isEmpty(), !c.documentKept) << c.kind;
        const auto sent = service.requests();
        ASSERT_EQ(sent.size(), ++requests) << c.kind;
        // The body must carry the chosen element: the upper-case name for N, the tax code for C
        // and the document for D.
        EXPECT_NE(sent.back().body.find(c.sent), std::string::npos) << c.kind << ": " << sent.back().body;
        EXPECT_TRUE(ctx.search.RunId.contains(QStringLiteral(" - "))) << c.kind;
        // The cast matches qsizetype, since QStringList::size returns that type and not size_t.
        EXPECT_EQ(navigation.outcomes.size(), static_cast<qsizetype>(requests)) << c.kind;  // one outcome window a search
        // Runs started within the same second share their identifier: count every stored hit.
        const auto stored = ctx.app.Connection.firstRow(QStringLiteral("SELECT COUNT(*) FROM INDICE"));
        // Each search stores the one hit from the default answer, so the INDICE total equals the
        // number of searches made.
        EXPECT_EQ(stored->value(0).toInt(), static_cast<int>(requests)) << c.kind;
    }
    // On failure the dialog texts are printed, so any unexpected box can be read.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(OperatorRegister, EnterInAnyFieldStartsTheSearch)
{
    FOPC& window = open();
    field("DocRic")->setText(QStringLiteral("YA1234567"));
    // Return in a detail field starts a search, and Enter in a search field starts a second one.
    QTest::keyClick(field("torag"), Qt::Key_Return);
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(ctx.search.SearchKind, QStringLiteral("D"));
    QTest::keyClick(field("DocRic"), Qt::Key_Enter);
    EXPECT_EQ(service.requests().size(), 2u);
    // The window title stays that of the operator list after both searches.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Elenco Operatori che effettuano la ricerca"));
}

TEST_F(OperatorRegister, SearchWithoutAnElementSaysSoAndSendsNothing)
{
    // Blank-only and empty fields all count as missing: one Information box and no request sent.
    FOPC& window = open();
    field("NomeRic")->setText(QStringLiteral("   "));
    field("CFRic")->setText(QStringLiteral(" "));
    field("DocRic")->setText(QString());
    window.Cerca_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Indicare un elemento per la ricerca tra Nome, Codice Fiscale o Documento"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Cerca Nominativo"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(service.requests().empty());
}

// The list service stopped: the user reads that the search was not made and what to check, with
// the address the program tried.
TEST_F(OperatorRegister, AStoppedServiceSaysTheSearchWasNotMadeAndWhatToCheck)
{
    // UnusedLocalPort gives a port nothing listens on, so the connection is refused.
    ctx.service.host = QStringLiteral("127.0.0.1:%1").arg(UnusedLocalPort());
    FOPC& window = open();
    field("NomeRic")->setText(QStringLiteral("ROSSI"));
    // The search is started by a real click, as a user would start it.
    QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("Cerca")), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QString text = dialogs.messages[0].text;
    // The text must start with the host that was tried and also hold the service name and the full
    // address to check, with no numeric error code.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("La ricerca non è stata eseguita: Il servizio di ricerca ") +
                                ctx.service.host + QString::fromUtf8(" non accetta la connessione.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("kivo-service"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("http://") + ctx.service.host + QStringLiteral("/ask_kivo.asmx")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Errore num."))) << text.toStdString();
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Cerca Nominativo"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Critical);
    // A refused connection opens no outcome window.
    EXPECT_TRUE(navigation.outcomes.isEmpty());
}

// The bold row is the operator shown in the detail fields, whether chosen by a click or an arrow key.
TEST_F(OperatorRegister, TheBoldRowFollowsTheOperatorShown)
{
    addOperator("A1", "ALFA SPA", "MILANO");
    addOperator("B1", "BETA SRL", "ROMA");
    addOperator("C1", "GAMMA SNC", "PARMA");
    open();
    // Collects the codes of rows whose code column is bold; exactly one must be bold at any time.
    const auto boldRows = [this] {
        QStringList codes;
        for (int row = 0; row < list()->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = list()->topLevelItem(row);
            if (item->font(1).bold())
                codes << item->text(1);
        }
        return codes;
    };
    EXPECT_EQ(boldRows(), QStringList{QStringLiteral("A1")});

    QTreeWidgetItem* beta = list()->topLevelItem(1);
    // Mouse events on a tree go to its viewport, so the click lands at the centre of B1's
    // rectangle in viewport coordinates.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(beta).center());
    EXPECT_EQ(field("tocod")->text(), QStringLiteral("B1"));
    EXPECT_EQ(boldRows(), QStringList{QStringLiteral("B1")});

    // Down from B1 moves to C1, and both the detail fields and the bold row follow.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(field("tocod")->text(), QStringLiteral("C1"));
    EXPECT_EQ(boldRows(), QStringList{QStringLiteral("C1")});
}

// A search that failed is said to have failed; no outcome window claims "not listed".
TEST_F(OperatorRegister, FailedSearchOpensNoOutcome)
{
    // A SOAP fault sent with status 500, and a name with no letter or digit. The second case
    // scripts no answer, so the default reply stays in place.
    const struct {
        const char* what;
        const char* name;
        std::string answer;
        QString text;
    } cases[] = {
        {"fault", "OSAMA BIN LADEN",
         "<Envelope><Body><Fault><Reason><Text>namespace errato</Text></Reason></Fault></Body></Envelope>",
         QString::fromUtf8("La ricerca non è stata eseguita: Il servizio di ricerca ha risposto con un errore: namespace errato")},
        {"no usable character", "★★★", {},
         QString::fromUtf8("La ricerca non è stata eseguita: Il nominativo non contiene lettere o cifre da cercare")},
    };
    FOPC& window = open();
    for (const auto& c : cases) {
        dialogs.messages.clear();
        // The empty answer marks the case that needs no scripted reply.
        if (!c.answer.empty())
            service.answerNext({500, "application/soap+xml", c.answer});
        field("NomeRic")->setText(QString::fromUtf8(c.name));
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("Cerca")), Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.messages[0].text, c.text) << c.what;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Cerca Nominativo")) << c.what;
        // outcomes is never cleared, so it must still be empty after both cases.
        EXPECT_TRUE(navigation.outcomes.isEmpty()) << c.what;
    }
}

// Synthetic focus events, with no real focus change, go to each of nine fields: FocusIn must give
// FocusColour and FocusOut must restore FieldColour.
TEST_F(OperatorRegister, FieldsTakeTheFocusColourAndLoseIt)
{
    addOperator("A1", "ALFA SPA", "MILANO");
    open();
    for (const char* name : {"tocod", "torag", "toindi", "toloca", "tocap", "topr", "NomeRic", "CFRic", "DocRic"}) {
        QFocusEvent gain(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(field(name), &gain);
        EXPECT_EQ(field(name)->palette().color(QPalette::Base), ctx.app.FocusColour) << name;
        QFocusEvent loss(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field(name), &loss);
        EXPECT_EQ(field(name)->palette().color(QPalette::Base), ctx.app.FieldColour) << name;
    }
    // tocf gets a Tab-reason FocusOut here too, but it holds A1's valid tax code, so no check
    // message appears.
    EXPECT_TRUE(dialogs.messages.empty());
}

// An empty register's fields hold one blank: getting into a field by a click or by Tab selects it,
// so the first keystroke replaces it and a 16-character tax code is kept whole.
TEST_F(OperatorRegister, TypingIntoAFieldReplacesItsBlank)
{
    open();
    const QString taxCode = QStringLiteral("AAAAAA00A00A000I");
    // One pass enters by clicking the field's centre, the other by Tab from torag, which the focus
    // assertion shows is the field before tocf in the tab order.
    for (const bool byClick : {true, false}) {
        QLineEdit* tocf = field("tocf");
        ASSERT_EQ(tocf->text(), QStringLiteral(" "));
        if (byClick) {
            QTest::mouseClick(tocf, Qt::LeftButton, {}, QPoint(tocf->width() / 2, tocf->height() / 2));
        } else {
            field("torag")->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(field("torag"), Qt::Key_Tab);
        }
        ASSERT_TRUE(tocf->hasFocus()) << byClick;
        // Pending events are handled before selectedText is read, so any selection made once the
        // focus arrives is in place.
        QCoreApplication::processEvents();
        EXPECT_EQ(tocf->selectedText(), QStringLiteral(" ")) << byClick;
        QTest::keyClicks(tocf, taxCode);
        EXPECT_EQ(tocf->text(), taxCode) << byClick;
        QTest::keyClick(tocf, Qt::Key_Tab);  // leaving the field checks the code
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
        // Puts back the single blank so that the second pass starts like the first.
        tocf->setText(QStringLiteral(" "));
    }
}

// What the user typed reaches the outcome (and so its print) without the blanks around it.
TEST_F(OperatorRegister, SearchedTextReachesTheOutcomeWithoutBlanks)
{
    addOperator("A1", "ALFA SPA", "MILANO");
    FOPC& window = open();
    field("NomeRic")->setText(QStringLiteral(" ROSSI MARIO  "));
    // Here the search button is found as a QPushButton; the outcome list must hold one entry, the
    // trimmed name.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Cerca")), Qt::LeftButton);
    EXPECT_EQ(navigation.outcomes, QStringList{QStringLiteral("ROSSI MARIO")}) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(OperatorRegister, LeavingTheTaxCodeAndVatFieldsChecksThem)
{
    addOperator("A1", "ALFA SPA", "MILANO");
    open();
    // Blanks on both sides: a FocusIn on tocap must reduce "  43100 " to "43100".
    field("tocap")->setText(QStringLiteral("  43100 "));
    QFocusEvent gain(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(field("tocap"), &gain);
    EXPECT_EQ(field("tocap")->text(), QStringLiteral("43100"));

    // The last character makes the tax code wrong, and "123" is a wrong VAT number; each
    // Tab-reason FocusOut runs that field's check.
    field("tocf")->setText(QStringLiteral("AAAAAA00A00A000X"));
    QFocusEvent loss(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field("tocf"), &loss);
    field("topiva")->setText(QStringLiteral("123"));
    // The same loss event object is sent again to a second field, so two boxes are expected, in
    // order.
    QApplication::sendEvent(field("topiva"), &loss);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text.trimmed(), QStringLiteral("Codice Fiscale errato"));
    EXPECT_EQ(dialogs.messages[1].text.trimmed(), QStringLiteral("Partita Iva errata"));

    // Losing the focus to a message box is no leaving of the field.
    QFocusEvent toMessageBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // ActiveWindowFocusReason is the reason Qt gives when focus leaves for another window, so no
    // check runs and the count stays at two.
    QApplication::sendEvent(field("tocf"), &toMessageBox);
    EXPECT_EQ(dialogs.messages.size(), 2u);
}

TEST_F(OperatorRegister, ArrowKeysOnTheListShowTheNextOperator)
{
    addOperator("A1", "ALFA SPA", "MILANO");
    addOperator("B1", "BETA SRL", "ROMA");
    open();
    // Focus on the list makes the arrow keys act on it as they would for a user.
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    ASSERT_NE(list()->currentItem(), nullptr);
    EXPECT_EQ(list()->currentItem()->text(1), QStringLiteral("B1"));
    EXPECT_EQ(ctx.app.CurrentOperator, QStringLiteral("B1"));
    EXPECT_EQ(field("torag")->text(), QStringLiteral("BETA SRL"));
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(field("torag")->text(), QStringLiteral("ALFA SPA"));
    // Page Down moves the selection but leaves the detail alone.
    QTest::keyClick(list(), Qt::Key_PageDown);
    EXPECT_EQ(list()->currentItem()->text(1), QStringLiteral("B1"));
    EXPECT_EQ(field("torag")->text(), QStringLiteral("ALFA SPA"));
}

}  // namespace
