#include "massa/MassaLog.h"

#include "platform/TextFile.h"

namespace {

const QString kSource = QStringLiteral("VERIFICA_DI_MASSA");

QString Dashes()
{
    return QString(126, u'-');
}

}  // namespace

QString MassaHeading(MassSource source)
{
    switch (source) {
    case MassSource::ZARVA:
        return QStringLiteral("KIVO - VERIFICA DI MASSA ANAGRAFICHE REGISTRATE IN ZARVA");
    case MassSource::MOVIK:
        return QStringLiteral("KIVO - VERIFICA DI MASSA ANAGRAFICHE REGISTRATE IN MOVIK");
    case MassSource::Excel:
        break;
    }
    return QStringLiteral("KIVO - VERIFICA DI MASSA ANAGRAFICHE da foglio Excel: ");
}

MassaLog::MassaLog(const QString& programDir) : path_(programDir + QStringLiteral("/VERIFICA_DI_MASSA.LOG")) {}

void MassaLog::start(MassSource source, const QString& spreadsheetName, const QString& today)
{
    WriteTextLine(path_, QStringLiteral(" "), kSource);
    append(MassaHeading(source));
    if (source == MassSource::Excel)
        append(spreadsheetName);
    append(QStringLiteral(" "));
    append(QStringLiteral("Data : ") + today);
    append(QStringLiteral(" "));
}

void MassaLog::operatorBlock(const QString& orag)
{
    append(Dashes());
    append(QStringLiteral("OPERATORE: ") + orag);
    append(Dashes());
    append(QStringLiteral(" "));
}

void MassaLog::spreadsheetRows(const QString& summary)
{
    append(summary);
    append(QStringLiteral(" "));
}

void MassaLog::foundRecord(const QString& name)
{
    append(QStringLiteral("ATTENZIONE - SOGGETTO TROVATO: ") + name);
    append(QStringLiteral(" "));
}

void MassaLog::failedRecord(const QString& name, const QString& message)
{
    append(QStringLiteral("ERRORE - ") + name + QStringLiteral(": ") + message);
    append(QStringLiteral(" "));
}

void MassaLog::interrupted()
{
    append(QStringLiteral(" "));
    append(QStringLiteral("VERIFICA INTERROTTA DALL'UTENTE"));
}

void MassaLog::totals(const MassaTotals& totals)
{
    append(QStringLiteral(" "));
    append(QStringLiteral("     Totale Anagrafiche elaborate: ") + QString::number(totals.processed));
    append(QStringLiteral(" "));
    append(QStringLiteral("     Totale Anagrafiche NON TROVATE: ") + QString::number(totals.notFound));
    append(QStringLiteral(" "));
    append(QStringLiteral("     Totale Anagrafiche TROVATE: ") + QString::number(totals.found));
    append(QStringLiteral(" "));
    // Only a run with failures gets this line, so the log of a clean run keeps its usual shape.
    if (totals.failed > 0) {
        append(QStringLiteral("     Totale Anagrafiche IN ERRORE: ") + QString::number(totals.failed));
        append(QStringLiteral(" "));
    }
}

void MassaLog::append(const QString& line)
{
    AppendTextLine(path_, line, kSource);
}
