#pragma once
// Where the names of a mass verification come from: the customer records of a sibling program's
// operators (ZARVA, MOVIK) on the current sibling connection, or column A of a spreadsheet.

#include "data/Database.h"
#include "massa/MassDocuments.h"
#include "startup/AppContext.h"

#include <QString>
#include <vector>

// A row of the operator list whose icon is "OK": its code cell and, for ZARVA, its "Tp" cell.
struct SelectedOperator {
    QString code;
    QString type;
};

// The operator list of the window (ZARVA joined with its types; MOVIK's COPE), by name.
QString OperatorListSql(MassSource source);
// Every operator of that list: code and, for ZARVA, type. Throws KivoError on a database failure.
std::vector<SelectedOperator> ListedOperators(const Database& sibling, MassSource source);

// ZARVA operators of types "01" to "18" (compared as text) keep their customers in ANAI.
bool IsIntermediario(const QString& opeTipo);

QString OperatorRecordSql(MassSource source, const QString& opeCd);
QString CustomerRecordsSql(MassSource source, const QString& opeCd, bool intermediario);

// The operator record of a sibling; a code that is not there gives empty columns.
MassOperator ReadSiblingOperator(const Database& sibling, MassSource source, const QString& opeCd, bool intermediario);
// The customer records in the order of their statement. Throws KivoError on a database failure.
std::vector<MassRecord> ReadCustomers(const Database& sibling, MassSource source, const QString& opeCd, bool intermediario);
// The operator shown in the operator register (ctx.app.CurrentOperator), read from our own OPE.
MassOperator ReadRegisterOperator(const AppContext& ctx);
