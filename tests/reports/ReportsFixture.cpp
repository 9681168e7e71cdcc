/*
 * Sets up each report test with a copied program directory and its report templates, an open
 * database, and a fake search service whose address goes into the context. It also fixes a run
 * identifier and three list dates. The helpers insert operator, index and detail rows straight
 * into the database, quoting each value through SqlQuote. answerSearchWith queues one service
 * answer that dates the three lists and then lists the given hits. The destructor deletes the
 * top-level windows the reports opened.
 */
#include "ReportsFixture.h"

#include "data/SqlText.h"
#include "support/TopLevelWindows.h"

#include <QApplication>
#include <QWidget>

// Gives one entry per part, in the order given, so a test can compare the positions to check the
// order the texts print in. indexOf finds only the first occurrence and gives -1 for a missing
// part.
std::vector<qsizetype> Positions(const QString& text, const QStringList& parts) {
    std::vector<qsizetype> positions;
    for (const QString& part : parts)
        positions.push_back(text.indexOf(part));
    return positions;
}

// ctx is built from program and dialogs in the initializer list. This works only because the
// header declares both before ctx, so they are constructed first.
ReportsFixture::ReportsFixture() : ctx(program.context(dialogs)) {
    program.copyResource(QStringLiteral("stampe"));
    ctx.app.ConnectionString = program.connectionString();
    // The connection string is stored first and the connection is then opened from it, so both
    // name the same database.
    ctx.app.Connection = Database::Open(ctx.app.ConnectionString);
    // Points the search at the fake server, so a search started by a report gets the answer queued
    // on it.
    ctx.service.host = server.hostAndPort();
    // Both run identifiers are the fixed kRun, so rows the helpers add under kRun belong to the
    // context's current run.
    ctx.search.RunId = ctx.search.OutcomeRunId = kRun;
    ctx.search.SearchKind = QStringLiteral("N");
    // As the search keeps them from the service's answer; the reports print them 05/11/2012...
    ctx.search.ListDateUE = QStringLiteral("2012-11-05");
    ctx.search.ListDateUSA = QStringLiteral("2012-11-06");
    ctx.search.ListDateTALEB = QStringLiteral("2012-11-07");
    // A no-op, so code that ends the program leaves the test process running.
    ctx.endProgram = [](int) {};
}

ReportsFixture::~ReportsFixture() {
    // Without this, a window left open by one test could be found by OpenWindow in the next.
    DeleteTopLevelWindows();
}

void ReportsFixture::addOperator(const QString& code, const QString& name, const QString& vat, const QString& town,
                                 const QString& province) const {
    // The caller fills only code, name, VAT number, town and province. The three columns between
    // VAT number and town get quoted empty strings.
    ctx.app.Connection.execute(QStringLiteral("INSERT INTO OPE (ocod, orag, opiva, ocf, oindi, ocap, oloca, opr) VALUES (") +
                               QStringList{SqlQuote(code), SqlQuote(name), SqlQuote(vat), SqlQuote(QString()),
                                           SqlQuote(QString()), SqlQuote(QString()), SqlQuote(town), SqlQuote(province)}
                                   .join(u',') +
                               u')');
}

void ReportsFixture::addHits(const QString& run, const QStringList& names, const QString& list) const {
    // number restarts at 1 on each call. For names {"A","B"} the rows are
    // (run,"1",list,"A","1001") and (run,"2",list,"B","1002"), so two calls with the same run
    // repeat those numbers.
    int number = 0;
    for (const QString& name : names) {
        ++number;
        ctx.app.Connection.execute(QStringLiteral("INSERT INTO INDICE (idric, idricp, db, nome, dbid) VALUES (") +
                                   SqlQuote(run) + u',' + SqlQuote(QString::number(number)) + u',' + SqlQuote(list) +
                                   u',' + SqlQuote(name) + u',' + SqlQuote(QString::number(1000 + number)) + u')');
    }
}

void ReportsFixture::addDetailLines(const QString& run, const QStringList& typedLines) const {
    int number = 0;
    for (const QString& line : typedLines) {
        ++number;
        // The first character of a typed line is its type and the rest is its text: "HTITLE"
        // stores tr "H" and testo "TITLE". An empty line stores both as empty.
        ctx.app.Connection.execute(QStringLiteral("INSERT INTO DETTAGLIO (idric, idricp, tr, testo) VALUES (") +
                                   SqlQuote(run) + u',' + SqlQuote(QString::number(number)) + u',' +
                                   SqlQuote(line.left(1)) + u',' + SqlQuote(line.mid(1)) + u')');
    }
}

// The three list-date records come first, with the same dates the constructor sets. Each hit's
// three strings then go to IndexElement in the order given.
void ReportsFixture::answerSearchWith(const std::vector<std::array<const char*, 3>>& hits) {
    // The service dates its lists the ISO way.
    std::string records = IndexElement("__DBUE", "UE", "2012-11-05T00:00:00") +
                          IndexElement("__DBUSA", "USA", "2012-11-06T00:00:00") +
                          IndexElement("__DBTALEB", "TALEB", "2012-11-07T00:00:00");
    for (const auto& hit : hits)
        records += IndexElement(hit[0], hit[1], hit[2]);
    // IndexAnswer wraps all the records into one body, which is handed to the server as its next
    // answer.
    server.answerNext({.body = IndexAnswer(records)});
}
