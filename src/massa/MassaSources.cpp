/*
 * Builds the SQL text for the sibling-program sources and reads their rows. ZARVA reads operators
 * from OPE joined with TBTPI, and customers from ANAI or ANAPO depending on the operator's type;
 * MOVIK reads COPE and CANA. The readers pass each row to the MOVIK or ZARVA converters, which
 * build the mass-verification operator and record types. ReadRegisterOperator reads the program's
 * own connection instead of the sibling one.
 */
#include "massa/MassaSources.h"

#include "data/OperatorRecords.h"
#include "data/SqlText.h"

#include <QSqlQuery>
#include <QSqlRecord>

QString OperatorListSql(MassSource source)
{
    // The MOVIK list has no type column, which is why ListedOperators leaves the type empty for
    // that source.
    if (source == MassSource::MOVIK)
        return QStringLiteral("SELECT COPE.Ocod AS [Codice Fiscale], COPE.ODES as [Ragione Sociale]  FROM COPE ORDER BY COPE.ORAG");
    return QStringLiteral("SELECT OPE.OCOD AS Codice,  OPE.ORAG as [Ragione Sociale],  OPE.OTIPO as Tp, TBTPI.DES as Tipologia  "
                          "FROM OPE INNER JOIN TBTPI ON OPE.OTIPO = TBTPI.COD ORDER BY OPE.ORAG");
}

std::vector<SelectedOperator> ListedOperators(const Database& sibling, MassSource source)
{
    QSqlQuery query = sibling.select(OperatorListSql(source));
    std::vector<SelectedOperator> operators;
    while (query.next())
        operators.push_back({query.value(0).toString(), source == MassSource::MOVIK ? QString() : query.value(2).toString()});
    return operators;
}

bool IsIntermediario(const QString& opeTipo)
{
    // Compares as text, character by character: "05" and "18" are in range, while "19", "5" ('5'
    // sorts after '1') and "1A" ('A' sorts after '8') are not.
    return opeTipo >= QLatin1String("01") && opeTipo <= QLatin1String("18");
}

QString OperatorRecordSql(MassSource source, const QString& opeCd)
{
    const QString table = source == MassSource::MOVIK ? QStringLiteral("COPE") : QStringLiteral("OPE");
    // The code goes into the statement through SqlQuote, in both this query and the customer
    // query.
    return QStringLiteral("SELECT * From ") + table + QStringLiteral(" WHERE OCOD=") + SqlQuote(opeCd);
}

QString CustomerRecordsSql(MassSource source, const QString& opeCd, bool intermediario)
{
    if (source == MassSource::MOVIK)
        return QStringLiteral("SELECT * From CANA where OCOD=") + SqlQuote(opeCd) + QStringLiteral(" ORDER BY VDES");
    // The flag, from IsIntermediario, picks ANAI or ANAPO; both tables are read by OCOD and
    // ordered by ARAG.
    const QString table = intermediario ? QStringLiteral("ANAI") : QStringLiteral("ANAPO");
    return QStringLiteral("SELECT * From ") + table + QStringLiteral(" where OCOD=") + SqlQuote(opeCd) +
           QStringLiteral(" ORDER BY ARAG");
}

MassOperator ReadSiblingOperator(const Database& sibling, MassSource source, const QString& opeCd, bool intermediario)
{
    // A code with no row gives an empty QSqlRecord, so the converter still gets opeCd but only
    // empty columns.
    const QSqlRecord row = sibling.firstRow(OperatorRecordSql(source, opeCd)).value_or(QSqlRecord());
    return source == MassSource::MOVIK ? MassOperatorFromCope(row, opeCd) : MassOperatorFromOpe(row, opeCd, intermediario);
}

std::vector<MassRecord> ReadCustomers(const Database& sibling, MassSource source, const QString& opeCd, bool intermediario)
{
    QSqlQuery query = sibling.select(CustomerRecordsSql(source, opeCd, intermediario));
    std::vector<MassRecord> customers;
    // Rows are appended in the statement's order, which keeps the ORDER BY of CustomerRecordsSql.
    while (query.next())
        customers.push_back(source == MassSource::MOVIK ? MovikRecord(query.record()) : ZarvaRecord(query.record()));
    return customers;
}

MassOperator ReadRegisterOperator(const AppContext& ctx)
{
    // Looked up on the program's own connection by the operator code shown in the register.
    const std::optional<OperatorRecord> found = FindOperator(ctx.app.Connection, ctx.app.CurrentOperator);
    const OperatorRecord row = found.value_or(OperatorRecord());
    // The name falls back to CurrentOperatorName when the code is not found. The first argument
    // prefers CurrentOperatorName and uses this name only when that is empty; if the code is not
    // found and the current name is empty, both are empty and the other fields come from a default
    // OperatorRecord.
    const QString name = found ? row.orag : ctx.app.CurrentOperatorName;
    return ExcelOperator(ctx.app.CurrentOperatorName.isEmpty() ? name : ctx.app.CurrentOperatorName, name, row.oloca,
                         row.opr, row.opiva);
}
