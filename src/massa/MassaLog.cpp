/*
 * Writes the mass verification log, one line at a time, in a fixed layout of blocks. `start`
 * writes the first line with `WriteTextLine`, which begins the file afresh. Every later method
 * goes through `append`, so `start` has to come first in a run. Each entry is followed by a line
 * holding a single space, which keeps blocks apart. `totals` is the only method that decides what
 * to write, adding lines only for an incomplete run.
 */
#include "massa/MassaLog.h"

#include "platform/TextFile.h"

namespace {

// Passed as the source argument on every write, both the first `WriteTextLine` and each
// `AppendTextLine`.
const QString kSource = QStringLiteral("VERIFICA_DI_MASSA");

QString Dashes()
{
    // 126 dashes: the rule drawn above and below each operator's name.
    return QString(126, u'-');
}

}  // namespace

// Both sibling sources get a complete caption. The spreadsheet caption ends in ": ", and `start`
// writes the workbook name on the next line.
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
    // Reached for Excel and for any value the switch does not list.
    return QStringLiteral("KIVO - VERIFICA DI MASSA ANAGRAFICHE da foglio Excel: ");
}

MassaLog::MassaLog(const QString& programDir) : path_(programDir + QStringLiteral("/VERIFICA_DI_MASSA.LOG")) {}

void MassaLog::start(MassSource source, const QString& spreadsheetName, const QString& today)
{
    // The only write that does not append, so it must come before every other call of a run.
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

void MassaLog::notVerifiedRecord(const QString& name, const QString& reason)
{
    append(QStringLiteral("NON VERIFICATO - ") + name + QStringLiteral(": ") + reason);
    append(QStringLiteral(" "));
}

// A blank line goes before the line saying how the run stopped, but none after it, unlike the
// other entries.
void MassaLog::interrupted(const QString& how)
{
    append(QStringLiteral(" "));
    append(how);
}

void MassaLog::operatorsNotVerified(const QStringList& codes)
{
    append(QStringLiteral(" "));
    append(QStringLiteral("VERIFICA INCOMPLETA - OPERATORI NON VERIFICATI: ") + codes.join(QStringLiteral(", ")));
    append(QStringLiteral(" "));
}

// For example, processed 10, notFound 8 and found 2 give three count lines, each followed by a
// blank line.
void MassaLog::totals(const MassaTotals& totals)
{
    append(QStringLiteral(" "));
    append(QStringLiteral("     Totale Anagrafiche elaborate: ") + QString::number(totals.processed));
    append(QStringLiteral(" "));
    append(QStringLiteral("     Totale Anagrafiche NON TROVATE: ") + QString::number(totals.notFound));
    append(QStringLiteral(" "));
    append(QStringLiteral("     Totale Anagrafiche TROVATE: ") + QString::number(totals.found));
    append(QStringLiteral(" "));
    // Only an incomplete run gets these lines, so the log of a complete run keeps its usual shape.
    if (totals.complete())
        return;
    append(QStringLiteral("     Totale Anagrafiche NON VERIFICATE: ") + QString::number(totals.notVerified));
    append(QStringLiteral(" "));
    append(QStringLiteral("     Totale Anagrafiche lette: ") + QString::number(totals.read));
    append(QStringLiteral(" "));
    append(QStringLiteral("     VERIFICA INCOMPLETA - ") + totals.reason);
    append(QStringLiteral(" "));
}

// Every line after the first goes through here, tagged with the same source.
void MassaLog::append(const QString& line)
{
    AppendTextLine(path_, line, kSource);
}
