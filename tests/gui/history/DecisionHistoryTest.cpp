// The decision history window offscreen: the filters narrow the rows, a header click sorts them,
// the CSV and PDF files hold what the grid shows (read back), and the window is a child of the main
// window reached from its menu.

#include "app/ProgramWindows.h"
#include "data/Database.h"
#include "data/HitDecisions.h"
#include "data/SqlText.h"
#include "gui/history/DecisionHistoryWindow.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/widgets/GridCsv.h"
#include "reports/DecisionHistoryReport.h"
#include "support/GridCells.h"
#include "support/PdfReadBack.h"
#include "support/RefusingDesktop.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"
#include "support/TopLevelWindows.h"
#include "support/UrlRecorder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// One stored decision as plain UTF-8 text, turned into a record by addDecision; time is parsed by
// ParseDecisionTime.
struct Decision {
    const char* run;
    const char* operatorCode;
    const char* subject;
    const char* list;
    const char* listId;
    const char* listedName;
    const char* decision;
    const char* reason;
    const char* time;  // as stored: yyyy-MM-dd HH:mm:ss.zzz
    const char* user;
};

// Holds a field separator, quotes, a line break, an apostrophe, markup and an ampersand. The CSV
// test needs each of them back exactly, and the PDF test needs them printed as typed.
const char* const kTrickyReason = "diverso; \"omonimo\"\nvedi nota dell'ufficio <b>interno</b> & co";
// Starts with "=" and holds ";". The CSV writer must add a leading apostrophe and also quote the
// field, while the PDF prints it unchanged.
const char* const kFormulaReason = "=SOMMA(1;2) riesame";

// Two hits of MARIO ROSSI for OP1 (one decided twice), one hit of GIUSEPPE VERDI for OP/2 decided
// twice, one of ANNA BIANCHI from January; R2 and R3 fall on the same day.
const Decision kDecisions[] = {
    {"R1", "OP1", "MARIO ROSSI", "UE", "101", "ROSSI MARIO", "Da verificare", "", "2026-11-30 09:00:00.000", "anna"},
    {"R2", "OP1", "MARIO ROSSI", "UE", "101", "ROSSI MARIO", "Falso positivo", "data di nascita diversa",
     "2026-12-02 10:15:00.000", "anna"},
    {"R3", "OP1", "MARIO ROSSI", "USA", "7788", "ROSSI, MARIO", "Corrispondenza confermata", "segnalato il 12/03",
     "2026-12-02 08:05:00.000", "luca"},
    {"R4", "OP/2", "GIUSEPPE VERDI", "TALEB", "QDi.1", "VERDI GIUSEPPE", "Falso positivo", kTrickyReason,
     "2026-12-10 17:45:30.250", "anna"},
    {"R5", "OP/2", "GIUSEPPE VERDI", "TALEB", "QDi.1", "VERDI GIUSEPPE", "Corrispondenza confermata", kFormulaReason,
     "2026-12-11 11:00:00.000", "luca"},
    {"R6", "OP/2", "ANNA BIANCHI", "UE", "202", "BIANCHI ANNA", "Da verificare", "", "2026-01-05 16:20:00.000", "anna"},
};

// Columns are looked up by caption, so the tests do not depend on column order. The result is -1
// when no header has that caption.
int ColumnCaptioned(const QTreeWidget* grid, const QString& caption)
{
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->headerItem()->text(column) == caption)
            return column;
    }
    return -1;
}

// Reads the CSV back as a spreadsheet would: ";" between fields, quoted fields with doubled quotes
// and line breaks inside, CR LF between records.
QList<QStringList> ParseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // True between an opening quote and its closing quote. While it is set, ";" and line breaks
    // belong to the field.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote, and the second one is skipped.
            // So "a""b" gives a"b.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

// Each test gets its own program directory and database, dialogs that answer save requests and
// record every message box, and a recorder of opened file URLs.
class DecisionHistory : public ::testing::Test {
protected:
    // Copies the "stampe" resource into the directory and opens the database there. It then adds
    // the two operators the operator combo lists as "OP1 - STUDIO ROSSI" and "OP/2 - BANCA VERDI",
    // and records the six decisions of kDecisions.
    DecisionHistory() : ctx(dir.context(dialogs))
    {
        dir.copyResource(QStringLiteral("stampe"));
        ctx.app.ConnectionString = dir.connectionString();
        ctx.app.Connection = Database::Open(ctx.app.ConnectionString);
        // A call to end the program does nothing, so the test process goes on.
        ctx.endProgram = [](int) {};
        for (const auto& [code, name] : {std::pair{"OP1", "STUDIO ROSSI"}, std::pair{"OP/2", "BANCA VERDI"}})
            ctx.app.Connection.execute(QStringLiteral("INSERT INTO OPE (ocod, orag) VALUES (%1, %2)")
                                           .arg(SqlQuote(QLatin1String(code)), SqlQuote(QLatin1String(name))));
        for (const Decision& d : kDecisions)
            addDecision(d);
    }

    // Windows left open would be found by the next test's openHistory, so all top-level windows
    // are deleted here.
    ~DecisionHistory() override { DeleteTopLevelWindows(); }

    // The inner braces carry operator, subject, list and list id, and the other fields follow in
    // record order. "N" and the empty {} are the same for every decision, and the time text is
    // parsed into a time value.
    void addDecision(const Decision& d) const
    {
        const auto text = [](const char* value) { return QString::fromUtf8(value); };
        RecordDecision(ctx.app.Connection,
                       {{text(d.operatorCode), text(d.subject), text(d.list), text(d.listId)}, QStringLiteral("N"),
                        text(d.listedName), text(d.decision), text(d.reason), {}, text(d.user), text(d.run)},
                       ParseDecisionTime(text(d.time)));
    }

    // The window is found among the visible top-level widgets after ShowDecisionHistory. It is
    // nullptr when none is shown, which every test asserts against before going on.
    FStorico* openHistory()
    {
        ShowDecisionHistory(ctx);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<FStorico*>(widget); window && window->isVisible())
                return window;
        }
        return nullptr;
    }

    // Picks the item with the arrow keys, as a user does on a focused combo box.
    static void choose(QComboBox* combo, const QString& text)
    {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int step = 0; step < combo->count() && combo->currentText() != text; ++step)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), text);
    }

    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    // The path is queued as the answer to the next save dialog before the click that opens it. The
    // caller checks whether a file was written there.
    QString save(QPushButton* button, const QString& name)
    {
        const QString path = dir.filePath(name);
        dialogs.answerNextSave(path);
        QTest::mouseClick(button, Qt::LeftButton);
        return path;
    }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    UrlRecorder opened{{QStringLiteral("file")}};
    // Declared after dir and dialogs, so both are already built when the initializer calls
    // dir.context(dialogs).
    AppContext ctx;
};

TEST_F(DecisionHistory, FiltersNarrowTheRows)
{
    // Every case sets all filters and the checkbox, so no case inherits a filter from the one
    // before it. runs is the Ricerca column as listed.
    struct Case {
        const char* operatorItem;
        const char* subject;
        const char* decision;
        const char* from;
        const char* to;
        bool currentOnly;
        const char* runs;  // newest first
    };
    // Newest first: R5 11/12, R4 10/12, R2 02/12 10:15, R3 02/12 08:05, R1 30/11, R6 05/01. Each
    // date bound takes its whole day: "to 02/12" keeps R2 at 10:15, and "to 10/12" keeps R4 at
    // 17:45. Current only drops R1, decided again by R2 on the same hit UE/101, and R4, decided
    // again by R5; R3 is a different hit. "rossi" matches case-insensitively.
    const Case cases[] = {
        {"Tutti gli operatori", "", "Tutte", "", "", false, "R5,R4,R2,R3,R1,R6"},
        {"OP/2 - BANCA VERDI", "", "Tutte", "", "", false, "R5,R4,R6"},
        {"Tutti gli operatori", "rossi", "Tutte", "", "", false, "R2,R3,R1"},
        {"Tutti gli operatori", "", "Falso positivo", "", "", false, "R4,R2"},
        {"Tutti gli operatori", "", "Tutte", "02/12/2026", "", false, "R5,R4,R2,R3"},
        {"Tutti gli operatori", "", "Tutte", "", "02/12/2026", false, "R2,R3,R1,R6"},
        {"Tutti gli operatori", "", "Tutte", "01122026", "10/12/2026", false, "R4,R2,R3"},
        {"Tutti gli operatori", "", "Tutte", "011226", "10/12/26", false, "R4,R2,R3"},  // two-digit years: 2026
        {"Tutti gli operatori", "", "Tutte", "", "", true, "R5,R2,R3,R6"},
        {"Tutti gli operatori", "", "Falso positivo", "", "", true, "R2"},
        {"OP1 - STUDIO ROSSI", "VERDI", "Tutte", "", "", false, ""},
    };
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Storico valutazioni"));
    // The window lists every decision as soon as it opens, before any search.
    EXPECT_EQ(GridColumnTexts(window->LVStorico, QStringLiteral("Ricerca")), cases[0].runs);
    for (const Case& c : cases) {
        choose(window->cbOperatore, QString::fromUtf8(c.operatorItem));
        type(window->txSoggetto, QString::fromUtf8(c.subject));
        choose(window->cbValutazione, QString::fromUtf8(c.decision));
        type(window->txDal, QString::fromUtf8(c.from));
        type(window->txAl, QString::fromUtf8(c.to));
        // The box is clicked only when its state differs from the case, and near its left edge at
        // mid height.
        if (window->chkCorrenti->isChecked() != c.currentOnly)
            QTest::mouseClick(window->chkCorrenti, Qt::LeftButton, {}, QPoint(8, window->chkCorrenti->height() / 2));
        QTest::mouseClick(window->CmCerca, Qt::LeftButton);

        const std::string label = std::string(c.operatorItem) + "/" + c.subject + "/" + c.decision + "/" + c.from + "/" +
                                  c.to + (c.currentOnly ? "/current" : "");
        EXPECT_EQ(GridColumnTexts(window->LVStorico, QStringLiteral("Ricerca")), c.runs) << label;
        // Rows expected: commas plus one, zero for an empty list. For example "R5,R4,R6" gives 3.
        const qsizetype count = QString::fromLatin1(c.runs).isEmpty() ? 0 : QString::fromLatin1(c.runs).count(u',') + 1;
        EXPECT_EQ(window->lbConteggio->text().toStdString(), QStringLiteral("Valutazioni elencate: %1").arg(count).toStdString()) << label;
    }
    // No date in the table raised a message: "01122026", "011226" and "10/12/26" are all accepted.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DecisionHistory, WrongDateIsReportedAndTheListStays)
{
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    // Return in the From field rewrites "01122026" as "01/12/2026" and searches at once.
    type(window->txDal, QStringLiteral("01122026"));
    QTest::keyClick(window->txDal, Qt::Key_Return);
    EXPECT_EQ(window->txDal->text().toStdString(), "01/12/2026");
    // Four rows (R5, R4, R2, R3, from 01/12 on) show the search ran on Return.
    EXPECT_EQ(window->LVStorico->topLevelItemCount(), 4);

    type(window->txAl, QStringLiteral("31/02/2026"));
    // 31 February is no date: one error message, and the list from the previous search stays at
    // four rows.
    QTest::mouseClick(window->CmCerca, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Errore"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Data non valida")));
    EXPECT_EQ(window->LVStorico->topLevelItemCount(), 4);
}

TEST_F(DecisionHistory, HeaderClickSortsAndDatesSortByDayAndTime)
{
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    QTreeWidget* grid = window->LVStorico;

    // The first click sorts descending (MARIO, GIUSEPPE, ANNA) and the second ascending.
    ClickGridHeader(grid, QStringLiteral("Soggetto"));
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Soggetto")),
              "MARIO ROSSI,MARIO ROSSI,MARIO ROSSI,GIUSEPPE VERDI,GIUSEPPE VERDI,ANNA BIANCHI");
    ClickGridHeader(grid, QStringLiteral("Soggetto"));
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Soggetto")),
              "ANNA BIANCHI,GIUSEPPE VERDI,GIUSEPPE VERDI,MARIO ROSSI,MARIO ROSSI,MARIO ROSSI");

    // By the text, 02/12/2026 08:05 would come first and 30/11/2026 last; R3 precedes R2 on the
    // same day only by its time.
    ClickGridHeader(grid, QStringLiteral("Data"));
    // The first click on Data puts the newest first.
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Ricerca")), "R5,R4,R2,R3,R1,R6");
    ClickGridHeader(grid, QStringLiteral("Data"));
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Ricerca")), "R6,R1,R3,R2,R4,R5");
    // Only the first 19 characters are compared: the date and the time to the second.
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Data")).substr(0, 19), "05/01/2026 16:20:00");
}

TEST_F(DecisionHistory, ALongReasonKeepsItsColumnNarrowAndShowsWholeOnHover)
{
    // "Omonimo. " is 9 characters, so 55 copies make 495, under the 500 cut.
    const QByteArray reason = QByteArray("Omonimo. ").repeated(55).left(500);
    // Dated 12/12, the newest, so R7 is the top row.
    addDecision({"R7", "OP1", "LUIGI NERI", "UE", "303", "NERI LUIGI", "Falso positivo", reason.constData(),
                 "2026-12-12 08:00:00.000", "anna"});
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    QTreeWidget* grid = window->LVStorico;
    const int column = ColumnCaptioned(grid, QStringLiteral("Motivo"));
    QTreeWidgetItem* top = grid->topLevelItem(0);
    EXPECT_EQ(top->text(ColumnCaptioned(grid, QStringLiteral("Ricerca"))), QStringLiteral("R7"));
    EXPECT_EQ(top->text(column), QString::fromLatin1(reason));
    EXPECT_EQ(top->toolTip(column), QString::fromLatin1(reason));
    // The column stays under a quarter of the text's width, so it is not widened to fit, yet it is
    // not hidden either.
    EXPECT_LT(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(QString::fromLatin1(reason)) / 4);
    EXPECT_GT(grid->columnWidth(column), 0);
}

TEST_F(DecisionHistory, CsvHoldsTheGridAsShownAndReadsBack)
{
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    // Two clicks sort ascending by subject, so the file must start with ANNA BIANCHI (checked
    // below).
    ClickGridHeader(window->LVStorico, QStringLiteral("Soggetto"));
    ClickGridHeader(window->LVStorico, QStringLiteral("Soggetto"));

    const QString path = save(window->CmCSV, QStringLiteral("storico.csv"));
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    // The proposed name carries no operator, since all operators are listed.
    EXPECT_EQ(QFileInfo(dialogs.saveRequests[0].proposal).fileName(), QStringLiteral("KIVO_STORICO_VALUTAZIONI.csv"));
    // Where the file went, said when it is whole.
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Salva CSV"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(QStringLiteral("\n") + path)) << dialogs.messages[0].text.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, which is cut off before parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(bytes.mid(3)));

    // The header the file must have, in this order. Each grid row is then read by caption in the
    // same order, so the row order is the grid's current sort.
    QList<QStringList> shown{{"Data", "Operatore", "Utente", "Soggetto", "Valutazione", "Motivo", "Nominativo", "Lista",
                              "Id", "Ricerca"}};
    for (int row = 0; row < window->LVStorico->topLevelItemCount(); ++row) {
        QStringList cells;
        for (const QString& caption : shown.first())
            cells << window->LVStorico->topLevelItem(row)->text(ColumnCaptioned(window->LVStorico, caption));
        shown << cells;
    }
    // What a spreadsheet must not run as a formula gets a leading apostrophe; the rest is exact.
    const int reasonColumn = 5;
    for (QStringList& cells : shown) {
        // In this data only a reason can start with "=", so only that column gets the apostrophe.
        if (cells[reasonColumn].startsWith(u'='))
            cells[reasonColumn].prepend(u'\'');
    }
    // Header, order and every cell must match: a lost line break or quote would split or change a
    // row.
    EXPECT_EQ(rows, shown);
    EXPECT_EQ(shown[1][3], QStringLiteral("ANNA BIANCHI"));  // in the order the grid shows
    QStringList reasons;
    for (const QStringList& cells : rows)
        reasons << cells.value(reasonColumn);
    EXPECT_TRUE(reasons.contains(QString::fromUtf8(kTrickyReason)));
    EXPECT_TRUE(reasons.contains(QStringLiteral("'") + QString::fromUtf8(kFormulaReason)));
    // The last record also ends with CR LF, without which ParseCsv would not have returned it.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST_F(DecisionHistory, CsvFieldsAreQuotedOnlyWhenNeeded)
{
    // A field is quoted when it holds ";", a quote, a line break or a leading space, and its
    // quotes are doubled. A leading =, +, - or @ gets an apostrophe, which falls inside the quotes
    // when both apply ("=A1;B1"). "1-2" and "D'ANGELO" stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"ROSSI MARIO", "ROSSI MARIO"},
        {"", ""},
        {"D'ANGELO", "D'ANGELO"},
        {"a;b", "\"a;b\""},
        {"detto \"il rosso\"", "\"detto \"\"il rosso\"\"\""},
        {"riga 1\nriga 2", "\"riga 1\nriga 2\""},
        {"riga 1\r\nriga 2", "\"riga 1\r\nriga 2\""},
        {" spazio", "\" spazio\""},
        {"=1+1", "'=1+1"},
        {"+39 051", "'+39 051"},
        {"-2", "'-2"},
        {"@SOMMA(A1)", "'@SOMMA(A1)"},
        {"=A1;B1", "\"'=A1;B1\""},
        {"1-2", "1-2"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(CsvField(QString::fromUtf8(text)), QString::fromUtf8(written)) << text;
    // The whole file: byte order mark, ";" between fields, CR LF after each row. "à" is written as
    // its two UTF-8 bytes, and an empty last field still leaves its ";".
    EXPECT_EQ(CsvText({{"a", "b;c"}, {"à", ""}}), QByteArray("\xEF\xBB\xBF" "a;\"b;c\"\r\n\xC3\xA0;\r\n"));
}

TEST_F(DecisionHistory, SaveProposesTheOperatorAndReportsAFileThatCannotBeWritten)
{
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    // With one operator listed, the proposed names carry its code, "OP/2" written as "OP 2".
    choose(window->cbOperatore, QStringLiteral("OP/2 - BANCA VERDI"));
    QTest::mouseClick(window->CmCerca, Qt::LeftButton);

    // The folder does not exist, so writing fails and is reported as an error starting "Errore
    // num. 76".
    save(window->CmCSV, QStringLiteral("no such folder/storico.csv"));
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(QFileInfo(dialogs.saveRequests[0].proposal).fileName(), QStringLiteral("KIVO_STORICO_VALUTAZIONI_OP 2.csv"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Salva CSV"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Errore num. 76"))) << dialogs.messages[0].text.toStdString();

    // A cancelled dialog writes nothing and says nothing.
    QTest::mouseClick(window->CmPDF, Qt::LeftButton);
    // No path was queued for this second request, which therefore ends cancelled; it proposes the
    // .pdf name.
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(QFileInfo(dialogs.saveRequests[1].proposal).fileName(), QStringLiteral("KIVO_STORICO_VALUTAZIONI_OP 2.pdf"));
    // Still only the CSV error, and no file opened.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(opened.urls.isEmpty());
}

// No PDF viewer: the file is written all the same and the user is told it could not be shown.
TEST_F(DecisionHistory, APdfThatCannotBeShownIsReported)
{
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window->CmCerca, Qt::LeftButton);
    // Opening any file URL is refused for as long as this object lives.
    RefusingDesktop noViewer({QStringLiteral("file")});
    const QString path = save(window->CmPDF, QStringLiteral("storico.pdf"));
    ASSERT_TRUE(PdfChecks(path));
    // Two messages: where the PDF was saved, then a message titled like the window that names the
    // path it could not show.
    ASSERT_EQ(dialogs.messages.size(), 2u) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Salva PDF"));  // where it went
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("Storico valutazioni"));
    EXPECT_TRUE(dialogs.messages[1].text.contains(path));
}

TEST_F(DecisionHistory, PdfPrintsTheShownRowsInTheirOrderWithTheFilters)
{
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    // Current only: R5, R2, R3 and R6, four rows.
    QTest::mouseClick(window->chkCorrenti, Qt::LeftButton, {}, QPoint(8, window->chkCorrenti->height() / 2));
    QTest::mouseClick(window->CmCerca, Qt::LeftButton);
    // Changed after the list was made: the file holds what is shown.
    type(window->txSoggetto, QStringLiteral("nessuno"));
    ClickGridHeader(window->LVStorico, QStringLiteral("Soggetto"));
    ClickGridHeader(window->LVStorico, QStringLiteral("Soggetto"));

    const QString path = save(window->CmPDF, QStringLiteral("storico.pdf"));
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Salva PDF"));
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(QStringLiteral("\n") + path)) << dialogs.messages[0].text.toStdString();
    ASSERT_TRUE(PdfChecks(path));
    // The saved PDF is opened once.
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_TRUE(opened.localFiles()[0].endsWith(QStringLiteral("storico.pdf")));

    const QString text = PdfText(path);
    for (const char* part : {"STORICO DELLE VALUTAZIONI", "Operatore: tutti", "solo la valutazione corrente",
                             "Valutazioni elencate: 4", "=SOMMA(1;2) riesame", "data di nascita diversa",
                             "Corrispondenza", "05/01/2026", "16:20:00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("nessuno")));
    // Superseded decisions are not printed with the current ones.
    EXPECT_FALSE(text.contains(QStringLiteral("vedi nota")));
    // Ascending subject order: ANNA before GIUSEPPE, found by his list id QDi.1, before MARIO.
    const qsizetype anna = text.indexOf(QStringLiteral("ANNA BIANCHI"));
    const qsizetype giuseppe = text.indexOf(QStringLiteral("QDi.1"));
    const qsizetype mario = text.indexOf(QStringLiteral("MARIO ROSSI"));
    EXPECT_TRUE(anna >= 0 && anna < giuseppe && giuseppe < mario) << text.toStdString();
}

TEST_F(DecisionHistory, PdfReasonsAreEscapedAndKeepTheirLines)
{
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    type(window->txSoggetto, QStringLiteral("verdi"));
    choose(window->cbValutazione, QStringLiteral("Falso positivo"));
    QTest::mouseClick(window->CmCerca, Qt::LeftButton);
    // "verdi" with Falso positivo leaves R4 alone, the row carrying kTrickyReason.
    ASSERT_EQ(window->LVStorico->topLevelItemCount(), 1);

    const QString path = save(window->CmPDF, QStringLiteral("verdi.pdf"));
    ASSERT_TRUE(PdfChecks(path));
    const QString text = PdfText(path);
    // The filter lines repeat the text as typed, in lower case here; the reason's quotes, markup
    // and "&" are printed as they are.
    for (const char* part : {"Soggetto: verdi", "Valutazione: Falso positivo", "Valutazioni elencate: 1",
                             "diverso; \"omonimo\"", "vedi nota dell'ufficio", "<b>interno</b>", "&"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    // Shown as typed, not taken as markup; the line break of the reason is kept.
    EXPECT_FALSE(text.contains(QStringLiteral("\"omonimo\" vedi")));
}

TEST_F(DecisionHistory, PdfOfAnEmptyListSaysSo)
{
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    type(window->txSoggetto, QStringLiteral("nessuno"));
    QTest::mouseClick(window->CmCerca, Qt::LeftButton);
    const QString path = save(window->CmPDF, QStringLiteral("vuoto.pdf"));
    ASSERT_TRUE(PdfChecks(path));
    const QString text = PdfText(path);
    // An empty list still gives a valid PDF, with a line saying nothing matched and a count of 0.
    EXPECT_TRUE(text.contains(QStringLiteral("Nessuna valutazione corrisponde ai criteri."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Valutazioni elencate: 0")));
}

TEST_F(DecisionHistory, PdfOfManyPagesPrintsEveryRowOnce)
{
    // 150 decisions on the same day, subjects N001X to N150X. The minutes repeat every 60 rows, so
    // times are not unique, and each reason has two lines.
    for (int n = 1; n <= 150; ++n) {
        const QByteArray subject = QStringLiteral("SOGGETTO N%1X").arg(n, 3, 10, QLatin1Char('0')).toUtf8();
        const QByteArray time = QStringLiteral("2026-10-01 08:%1:00.000").arg(n % 60, 2, 10, QLatin1Char('0')).toUtf8();
        addDecision({"M", "OP1", subject.constData(), "UE", "1", "X", "Falso positivo", "riga uno\nriga due", time.constData(), "anna"});
    }
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    type(window->txSoggetto, QStringLiteral("soggetto n"));
    QTest::mouseClick(window->CmCerca, Qt::LeftButton);
    ASSERT_EQ(window->LVStorico->topLevelItemCount(), 150);

    const QString path = save(window->CmPDF, QStringLiteral("lungo.pdf"));
    ASSERT_TRUE(PdfChecks(path));
    // More than two pages, so rows cross page breaks.
    EXPECT_GT(PdfPageCount(path), 2);
    const QString text = PdfText(path);
    for (int n = 1; n <= 150; ++n) {
        // The subject's own word: the column may wrap the two words onto two lines.
        const QString word = QStringLiteral("N%1X").arg(n, 3, 10, QLatin1Char('0'));
        // The three digits and the closing X keep any word from being part of another, so a count
        // of one shows each row printed once, neither repeated at a page break nor lost.
        EXPECT_EQ(text.count(word), 1) << word.toStdString();
    }
    // The second line of each reason is printed for every row.
    EXPECT_EQ(text.count(QStringLiteral("riga due")), 150);
}

TEST_F(DecisionHistory, OpensFromTheFunzioniMenuAsAChildOfTheMainWindow)
{
    ctx.app.VersionText = QStringLiteral("Versione 1.0 - Monoutente");
    FA main(ctx, ProgramWindowParts());
    main.show();
    main.load();
    // The welcome window's Command1 button is clicked to get past it.
    main.findChild<FINI*>()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // Widgets marked for deletion go now, before the menu is searched.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QAction* item = main.menuItem(QStringLiteral("STORICO"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    QMdiSubWindow* front = main.mdiArea()->activeSubWindow();
    ASSERT_NE(front, nullptr);
    auto* window = qobject_cast<FStorico*>(front->widget());
    ASSERT_NE(window, nullptr);
    // All six fixture decisions are listed.
    EXPECT_EQ(window->LVStorico->topLevelItemCount(), 6);
    EXPECT_EQ(main.currentWindow(), QStringLiteral("FSTORICO"));
    // The history window takes the toolbar: ADD is disabled, HEL stays enabled.
    EXPECT_FALSE(main.toolbarButton(QStringLiteral("ADD"))->isEnabled());
    EXPECT_TRUE(main.toolbarButton(QStringLiteral("HEL"))->isEnabled());

    // Asked again, the open window comes to the front; closed, the register has its toolbar back.
    item->trigger();
    // Triggering the item again must not open a second history window.
    EXPECT_EQ(main.findChildren<FStorico*>().size(), 1);
    QTest::mouseClick(window->CmChiudi, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.findChildren<FStorico*>().isEmpty());
    // Closed, the current window is FOPC again and ADD is enabled.
    EXPECT_EQ(main.currentWindow(), QStringLiteral("FOPC"));
    EXPECT_TRUE(main.toolbarButton(QStringLiteral("ADD"))->isEnabled());
}

// In a main window filling a 1366 x 768 screen, who decided is in view without scrolling, however
// long the searched and listed names and the reason.
TEST_F(DecisionHistory, WhoDecidedIsInViewOnA1366ScreenWithLongNames)
{
    const Decision longNames{"R9", "OP1", "MAKHTAB AL KHIDAMAT AL KIFAH ISLAMIC REVOLUTIONARY GUARD CORPS", "USA",
                             "123456", "MAKHTAB AL-KHIDAMAT AL KIFAH, a.k.a. ISLAMIC REVOLUTIONARY GUARD CORPS",
                             "Falso positivo", "ragione sociale diversa, sede diversa, nessun legame con il soggetto",
                             "2026-12-12 10:00:00.000", "amministratore.contabilita"};
    addDecision(longNames);
    FStorico* window = openHistory();
    ASSERT_NE(window, nullptr);
    // Sized to the main window's area on a 1366 x 768 screen, less 16 across and 160 down.
    window->resize(1366 - 16, 768 - 160);  // the main window's area, below its menu and toolbar
    // Lets the resize reach the layout before the header positions are read.
    QCoreApplication::processEvents();
    QTreeWidget* grid = window->LVStorico;
    QHeaderView* header = grid->header();
    for (const char* caption : {"Data", "Operatore", "Utente", "Valutazione"}) {
        const int column = ColumnCaptioned(grid, QLatin1String(caption));
        ASSERT_GE(column, 0) << caption;
        // Each of the four columns lies wholly between the viewport's left edge and its width,
        // with no horizontal scrolling.
        EXPECT_GE(header->sectionViewportPosition(column), 0) << caption;
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), grid->viewport()->width())
            << caption << " is out of view";
    }
}

// The client/server edition runs the same statements: dates shown in the Italian form, the filter
// with the current decisions only, the printed order by an output column.
TEST(DecisionHistoryPostgres, GridAndReportStatementsRunOnTheServer)
{
    // Without a data source the test is skipped.
    const QString connection = qEnvironmentVariable("KIVO_ODBC_CONNECTION");
    if (connection.isEmpty())
        GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset)";
    const Database db = Database::Open(connection);
    EnsureDecisionTable(db);
    // Rows of this run alone on the shared server, removed at the end.
    const QString code = QStringLiteral("HIST") + QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
    struct Cleanup {
        const Database& db;
        QString code;
        // Runs when the test leaves this scope, after a failed ASSERT too, deleting this run's
        // rows. It holds a reference to db, which is declared earlier and so outlives it.
        ~Cleanup() { db.execute(QStringLiteral("DELETE FROM valutazioni WHERE ocod=") + SqlQuote(code)); }
    } cleanup{db, code};
    const auto record = [&](const char* subject, const char* decision, const char* reason, const char* time) {
        RecordDecision(db, {{code, QString::fromUtf8(subject), QStringLiteral("UE"), QStringLiteral("9")}, QStringLiteral("N"),
                            QStringLiteral("X"), QString::fromUtf8(decision), QString::fromUtf8(reason), {},
                            QStringLiteral("anna"), QStringLiteral("R")},
                       ParseDecisionTime(QString::fromLatin1(time)));
    };
    record("ZETA SRL", "Da verificare", "", "2026-12-01 09:00:00.000");
    record("ZETA SRL", "Falso positivo", "l'omonimo; \"altro\"\nvedi", "2026-12-02 10:30:15.250");
    record("ALFA SPA", "Corrispondenza confermata", "stesso documento", "2026-11-20 08:00:00.000");

    DecisionFilter filter;
    filter.operatorCode = code;
    // ZETA's first decision is superseded by the one of 02/12, leaving two rows, newest first. The
    // grid shows dd/MM/yyyy HH:mm:ss, so 10:30:15.250 reads 10:30:15, and the reason keeps its
    // quotes and line break.
    filter.currentOnly = true;
    QSqlQuery grid = db.select(HistoryGridSql(filter));
    QStringList rows;
    while (grid.next())
        rows << grid.record().value(QStringLiteral("Data")).toString() + u'|' +
                    grid.record().value(QStringLiteral("Soggetto")).toString() + u'|' +
                    grid.record().value(QStringLiteral("Motivo")).toString();
    EXPECT_EQ(rows.join(u'#').toStdString(),
              "02/12/2026 10:30:15|ZETA SRL|l'omonimo; \"altro\"\nvedi#20/11/2026 08:00:00|ALFA SPA|stesso documento");

    filter.currentOnly = false;
    // All three decisions, ordered on the output column Soggetto: ALFA first, then the two ZETA
    // rows with the later date first.
    QSqlQuery report = db.select(HistoryReportSql(filter, {QStringLiteral("Soggetto"), false}));
    QStringList subjects;
    while (report.next())
        subjects << report.record().value(QStringLiteral("Soggetto")).toString() + u'@' +
                        report.record().value(QStringLiteral("Data")).toString().left(10);
    EXPECT_EQ(subjects.join(u',').toStdString(), "ALFA SPA@20/11/2026,ZETA SRL@02/12/2026,ZETA SRL@01/12/2026");
}

}  // namespace
