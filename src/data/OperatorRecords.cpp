/*
 * Reads and writes the rows of table OPE through the Database wrapper, building each statement as
 * text with every value passed through SqlQuote. SaveOperator first calls FindOperator to choose
 * between an UPDATE of the existing row and an INSERT of a new one, so the lookup and the write
 * are two separate statements.
 */
#include "data/OperatorRecords.h"

#include "data/SqlText.h"

std::optional<OperatorRecord> FindOperator(const Database& db, const QString& code)
{
    const auto row = db.firstRow(QStringLiteral("SELECT * From OPE WHERE OCOD=") + SqlQuote(code));
    if (!row)
        return std::nullopt;
    // Each column is looked up by name, so the order of OPE's columns does not matter.
    const auto text = [&](const char* column) { return row->value(QLatin1String(column)).toString(); };
    // The texts follow OperatorRecord's field order, ocod through opr.
    return OperatorRecord{text("ocod"),  text("orag"), text("opiva"), text("ocf"),
                          text("oindi"), text("ocap"), text("oloca"), text("opr")};
}

std::vector<std::pair<QString, QString>> OperatorCodesAndNames(const Database& db)
{
    std::vector<std::pair<QString, QString>> operators;
    // The two selected columns are read by position: 0 is the code, 1 the name.
    QSqlQuery query = db.select(QStringLiteral("SELECT ocod, orag FROM OPE ORDER BY ORAG"));
    while (query.next())
        operators.emplace_back(query.value(0).toString(), query.value(1).toString().trimmed());
    return operators;
}

OperatorSaved SaveOperator(const Database& db, const OperatorRecord& o)
{
    const QString key = SqlQuote(o.ocod);
    // Only whether a row exists matters here; the values it holds are discarded.
    if (FindOperator(db, o.ocod)) {
        db.execute(QStringLiteral("UPDATE OPE SET ORAG=%1, OPIVA=%2, OCF=%3, OINDI=%4, OCAP=%5, OLOCA=%6, OPR=%7 WHERE OCOD=%8")
                       .arg(SqlQuote(o.orag), SqlQuote(o.opiva), SqlQuote(o.ocf), SqlQuote(o.oindi), SqlQuote(o.ocap),
                            SqlQuote(o.oloca), SqlQuote(o.opr), key));
        return OperatorSaved::Updated;
    }
    db.execute(QStringLiteral("INSERT INTO OPE (OCOD, ORAG, OPIVA, OCF, OINDI, OCAP, OLOCA, OPR) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                   .arg(key, SqlQuote(o.orag), SqlQuote(o.opiva), SqlQuote(o.ocf), SqlQuote(o.oindi), SqlQuote(o.ocap),
                        SqlQuote(o.oloca), SqlQuote(o.opr)));
    return OperatorSaved::Added;
}
