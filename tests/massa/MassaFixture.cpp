/*
 * Provides test data and the MassaFixture for mass verification runs. ZarvaData holds two
 * operators and three customers. ListAnswer builds list-service answers with three list dates and
 * optional hits. The fixture wires a temporary program directory, its database and a fake SOAP
 * server into one context. The server answers with no hits unless a test queues other answers, and
 * helpers read back the INDICE row count and the names the server received.
 */
#include "MassaFixture.h"

#include <QRegularExpression>

ZarvaData TwoZarvaOperators()
{
    ZarvaData data;
    data.types = {{QStringLiteral("05"), QStringLiteral("Banca")}, {QStringLiteral("30"), QStringLiteral("Professionista")}};
    data.operators = {{.code = QStringLiteral("Z1"), .name = QStringLiteral("ALFA SRL"), .type = QStringLiteral("05")},
                      {.code = QStringLiteral("Z2"), .name = QStringLiteral("BETA SNC"), .type = QStringLiteral("30")}};
    data.intermediaryCustomers = {{.operatorCode = QStringLiteral("Z1"), .name = QStringLiteral("VERDI ANNA")},
                                  {.operatorCode = QStringLiteral("Z1"), .name = QStringLiteral(" ROSSI MARIO")},
                                  {.operatorCode = QStringLiteral("Z1"), .name = QStringLiteral("BIANCHI LUCA")}};
    return data;
}

PreparedAnswer ListAnswer(const std::vector<std::string>& hits)
{
    // The three list-date entries come first. Hits then get ids "EU.1", "EU.2", and so on, in the
    // order given.
    std::string records = IndexElement("__DB_DATA_UE", "UE", "2012-11-08T00:00:00") +
                          IndexElement("__DB_DATA_USA", "USA", "2012-10-30T00:00:00") +
                          IndexElement("__DB_DATA_TALEB", "TALEB", "2012-10-01T00:00:00");
    int id = 0;
    for (const std::string& hit : hits)
        records += IndexElement(hit.c_str(), "UE", ("EU." + std::to_string(++id)).c_str());
    return {200, "application/soap+xml; charset=utf-8", IndexAnswer(records)};
}

MassaFixture::MassaFixture() : ctx(program.context(dialogs)), siblings(program.windowsDir())
{
    ctx.app.ConnectionString = program.connectionString();
    ctx.app.Connection = Database::Open(ctx.app.ConnectionString);
    ctx.service.host = server.hostAndPort();
    // With the default answer every name is negative until a test queues other answers with
    // answerNext.
    server.setDefaultAnswer(ListAnswer());
}

MassaOutcome MassaFixture::run(const MassaRequest& request)
{
    return RunMassVerification(ctx, request, progress);
}

MassaRequest MassaFixture::Request(MassSource source, std::vector<SelectedOperator> operators)
{
    MassaRequest request;
    request.source = source;
    request.operators = std::move(operators);
    request.dataReg = kDataReg;
    request.summary = false;
    return request;
}

int MassaFixture::indiceRows() const
{
    // count(*) always yields one row, so its first value is the number of INDICE rows.
    return ctx.app.Connection.firstRow(QStringLiteral("SELECT count(*) FROM INDICE"))->value(0).toInt();
}

QStringList MassaFixture::searchedNames() const
{
    // Each request contributes one entry: its ric_str text, or "?" when the body has none, so the
    // list stays aligned with the requests.
    static const QRegularExpression element(QStringLiteral("<ric_str>([^<]*)</ric_str>"));
    QStringList names;
    for (const RecordedRequest& request : server.requests()) {
        const auto match = element.match(QString::fromStdString(request.body));
        names << (match.hasMatch() ? match.captured(1) : QStringLiteral("?"));
    }
    return names;
}
