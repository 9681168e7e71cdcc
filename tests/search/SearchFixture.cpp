/*
 * Builds the test context from a temporary program directory, a fake SOAP server and scripted
 * dialogs, and reads the program's database back as text. The constructor opens the program
 * directory's database and points the service host at the fake server. It also resets the search
 * state to run kRun, with no hits and kind "N". The row helpers turn query results into "|"-joined
 * strings, so a test can compare whole rows as text. onlyRequest reads what the fake server
 * recorded.
 */
#include "SearchFixture.h"

#include "data/SqlText.h"

#include <QSqlQuery>
#include <QSqlRecord>

// ctx is declared after program, server and dialogs, so all three are constructed before
// program.context(dialogs) runs. Moving ctx above them in the header would hand it unbuilt
// members.
SearchFixture::SearchFixture() : ctx(program.context(dialogs))
{
    ctx.app.ConnectionString = program.connectionString();
    ctx.app.Connection = Database::Open(ctx.app.ConnectionString);
    ctx.service.host = server.hostAndPort();
    ctx.search.RunId = kRun;
    ctx.search.HitCount = 0;
    ctx.search.SearchKind = QStringLiteral("N");
}

std::string NestedElements(const std::string& tag, std::size_t depth, const std::string& innerText)
{
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    std::string text;
    // Reserves the exact final length. For example, tag "a" at depth 3 with innerText "x" gives
    // 3*(3+4)+1 = 22 characters, "<a><a><a>x</a></a></a>".
    text.reserve(depth * (open.size() + close.size()) + innerText.size());
    for (std::size_t i = 0; i < depth; ++i)
        text += open;
    text += innerText;
    for (std::size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

namespace {

QStringList Rows(const Database& db, const QString& sql)
{
    QSqlQuery query = db.select(sql);
    QStringList rows;
    while (query.next()) {
        QStringList columns;
        // The column count is taken from the current record on each row. Columns are joined with
        // '|', so a value that itself holds '|' cannot be told apart from a column boundary.
        for (int i = 0; i < query.record().count(); ++i)
            columns << query.value(i).toString();
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

QStringList SearchFixture::indiceRows(const QString& run) const
{
    // The run is passed through SqlQuote into the SQL text. Rows come back ordered by IDRICP, so
    // tests can compare lists position by position.
    return Rows(ctx.app.Connection, QStringLiteral("SELECT idricp, db, nome, dbid FROM INDICE WHERE IDRIC=") +
                                        SqlQuote(run) + QStringLiteral(" ORDER BY IDRICP"));
}

QStringList SearchFixture::dettaglioRows(const QString& run) const
{
    return Rows(ctx.app.Connection, QStringLiteral("SELECT idricp, tr, testo FROM DETTAGLIO WHERE IDRIC=") +
                                        SqlQuote(run) + QStringLiteral(" ORDER BY IDRICP"));
}

int SearchFixture::rowCount(const QString& table) const
{
    // table is put into the SQL without quoting, so it must be a plain table name.
    return ctx.app.Connection.firstRow(QStringLiteral("SELECT count(*) FROM ") + table)->value(0).toInt();
}

RecordedRequest SearchFixture::onlyRequest() const
{
    const std::vector<RecordedRequest> requests = server.requests();
    // A count other than one fails the test but does not stop it. With no requests an empty
    // RecordedRequest is returned so the caller can go on; with several, the first is returned.
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? RecordedRequest{} : requests.front();
}
