/*
 * Builds the MassOperator and MassRecord values that the document code prints, either from a row
 * of the sibling program's operator table or from the operator fields of a spreadsheet run. Both
 * sibling sources go through one builder, and only the column names passed to it differ. ORAG
 * supplies both the proposed file name base and the business name. Customer rows become records
 * holding the name, folder code and folder type, and the error text is always left empty.
 */
#include "massa/MassDocuments.h"

namespace {

// A column the row lacks, or a NULL value, gives an invalid QVariant, so the field comes back as
// an empty string rather than failing.
QString Column(const QSqlRecord& row, const char* name)
{
    return row.value(QLatin1String(name)).toString();
}

// The columns each sibling keeps the printed operator fields in.
struct OperatorColumns {
    const char* locality;
    const char* province;
    const char* vatNumber;
    const char* reportLocality;
    const char* reportProvince;
};

MassOperator SiblingOperator(MassSource source, const QSqlRecord& row, const QString& code, bool intermediario,
                             const OperatorColumns& columns)
{
    MassOperator op;
    op.source = source;
    op.code = code;
    op.intermediario = intermediario;
    op.fileNameBase = Column(row, "ORAG");
    op.businessName = op.fileNameBase;
    op.locality = Column(row, columns.locality);
    op.province = Column(row, columns.province);
    op.vatNumber = Column(row, columns.vatNumber);
    op.reportLocality = Column(row, columns.reportLocality);
    op.reportProvince = Column(row, columns.reportProvince);
    return op;
}

}  // namespace

MassOperator MassOperatorFromOpe(const QSqlRecord& ope, const QString& code, bool intermediario)
{
    // ZARVA keeps one locality and province, so the attachment repeats the pair printed on the
    // sheets and summary.
    return SiblingOperator(MassSource::ZARVA, ope, code, intermediario, {"OLOCA", "OPR", "OPIVA", "OLOCA", "OPR"});
}

MassOperator MassOperatorFromCope(const QSqlRecord& cope, const QString& code)
{
    return SiblingOperator(MassSource::MOVIK, cope, code, false, {"ONCOM", "ONPRO", "OCF", "OSCOM", "OSPRO"});
}

MassOperator ExcelOperator(const QString& currentOperatorName, const QString& torag, const QString& toloca,
                           const QString& topr, const QString& topiva)
{
    MassOperator op;
    op.source = MassSource::Excel;
    op.fileNameBase = currentOperatorName;
    op.businessName = torag;
    op.locality = toloca;
    op.province = topr;
    op.vatNumber = topiva;
    op.reportLocality = toloca;
    op.reportProvince = topr;
    return op;
}

MassRecord ZarvaRecord(const QSqlRecord& customer)
{
    // The aggregate order is name, folderCode, folderType, error. The error stays empty because a
    // database row always reads as a name.
    return {Column(customer, "ARAG"), Column(customer, "ACOD"), Column(customer, "ATipo"), {}};
}

MassRecord MovikRecord(const QSqlRecord& customer)
{
    return {Column(customer, "VDES"), Column(customer, "ACF"), {}, {}};
}
