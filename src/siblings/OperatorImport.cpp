/*
 * Copies a sibling program's operators into KIVO once the user confirms. ImportOperators opens the
 * sibling's database through SiblingConnection, which fills ctx.sibling. It then reads every row
 * with ReadSiblingOperators and MapRow and saves each one with SaveOperator into
 * ctx.app.Connection. TextsOf supplies the per-sibling table query and the wording of the
 * question, and Count builds the closing summary. The read and the saves are separate phases: a
 * failed read writes nothing, while a failed save leaves the rows saved before it.
 */
#include "siblings/OperatorImport.h"

#include "data/OperatorRecords.h"
#include "platform/KivoError.h"

#include <QSqlError>
#include <QSqlRecord>
#include <vector>

namespace {

const QString kSource = QStringLiteral("OperatorImport");
const QString kCopyTitle = QStringLiteral("Copia Operatori");
constexpr int kNameWidth = 50;  // ORAG as the operator window takes it

// The eight columns of KIVO's OPE that the import writes, in this order.
struct SiblingTexts {
    QString name;
    QString statement;
    QString matchedBy;  // how the question names the key
};

// MOVIK keeps its operators in table COPE; ZARVA and LUTERA read OPE. matchedBy only changes the
// wording of the confirmation question, not how rows are matched.
SiblingTexts TextsOf(Sibling sibling)
{
    switch (sibling) {
    case Sibling::ZARVA: return {QStringLiteral("ZARVA"), QStringLiteral("SELECT * From OPE "), QStringLiteral("codice")};
    case Sibling::MOVIK: return {QStringLiteral("MOVIK"), QStringLiteral("SELECT * From COPE "), QStringLiteral("codice fiscale")};
    case Sibling::LUTERA: return {QStringLiteral("LUTERA"), QStringLiteral("SELECT * From OPE "), QStringLiteral("codice fiscale")};
    }
    return {};
}

// A column the sibling's table must have; NULL reads as empty text.
QString Column(const QSqlRecord& record, const char* name)
{
    const int index = record.indexOf(QLatin1String(name));
    if (index < 0)
        throw KivoError(ErrorNumber::InvalidProcedureCall, QStringLiteral("manca la colonna %1").arg(QLatin1String(name)), kSource);
    return record.value(index).toString();
}

// Builds the eight values of an OperatorRecord in the same positions for every sibling. MOVIK has
// no columns for the second, fifth and sixth values, so these stay empty, and it takes its last
// two values from OSCOM and OSPRO. Its ODES is trimmed and cut to 50 characters, so a 60-character
// description keeps only its first 50.
OperatorRecord MapRow(Sibling sibling, const QSqlRecord& r)
{
    if (sibling == Sibling::MOVIK) {
        return {Column(r, "OCOD"), Column(r, "ODES").trimmed().left(kNameWidth), QString(), Column(r, "OCF"),
                QString(), QString(), Column(r, "OSCOM"), Column(r, "OSPRO")};
    }
    return {Column(r, "OCOD"), Column(r, "ORAG"), Column(r, "OPIVA"), Column(r, "OCF"),
            Column(r, "OINDI"), Column(r, "OCAP"), Column(r, "OLOCA"), Column(r, "OPR")};
}

// Every operator of the sibling, read before anything is written.
std::vector<OperatorRecord> ReadSiblingOperators(const AppContext& ctx, Sibling sibling)
{
    // Column throws inside the loop when a mapped column is absent, so a table without OCOD fails
    // before any row is kept.
    QSqlQuery query = ctx.sibling.connection.select(TextsOf(sibling).statement);
    std::vector<OperatorRecord> rows;
    while (query.next())
        rows.push_back(MapRow(sibling, query.record()));
    // Checked after the loop, so an error that ends next() early raises KivoError instead of
    // handing back a partial list.
    if (query.lastError().isValid())
        throw KivoError(ErrorNumber::InvalidProcedureCall, query.lastError().text(), kSource);
    return rows;
}

// Only exactly 1 takes the singular: 1 gives "1 operatore aggiunto", while 0 and 2 give "0
// operatori aggiunti" and "2 operatori aggiunti".
QString Count(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

bool Confirmed(AppContext& ctx, const SiblingTexts& texts)
{
    MessageRequest question;
    question.text = QStringLiteral("Questa procedura copia gli OPERATORI di %1 (se il %2 non è già presente) in KIVO. Confermi la copia?")
                        .arg(texts.name, texts.matchedBy);
    question.title = kCopyTitle;
    question.icon = MessageIcon::Information;
    question.buttons = MessageButtons::YesNo;
    question.defaultButton = MessageAnswer::No;  // as every question: only an explicit Yes copies
    return ctx.dialogs->message(question) == MessageAnswer::Yes;
}

}  // namespace

void ImportOperators(AppContext& ctx, Sibling sibling, const std::function<void()>& refreshRegister)
{
    const SiblingTexts texts = TextsOf(sibling);
    // False only means the sibling has no connection file. SiblingConnection itself ends the
    // program on any other failure, so control returns here only with ctx.sibling open or absent.
    if (!SiblingConnection(ctx, sibling)) {
        ctx.dialogs->inform(QStringLiteral("Il programma %1 non è aggiornato alla versione collegata con KIVO. Aggiornare %1 e riprovare")
                                .arg(texts.name),
                            QStringLiteral("Collegamento a ") + texts.name, MessageIcon::Information);
        return;
    }
    if (!Confirmed(ctx, texts))
        return;

    std::vector<OperatorRecord> rows;
    try {
        // A read failure returns before anything has been saved, so the register is left as it is.
        rows = ReadSiblingOperators(ctx, sibling);
    } catch (const KivoError& error) {
        ctx.dialogs->inform(QStringLiteral("Impossibile leggere gli operatori di %1: %2\nNessun operatore copiato.")
                                .arg(texts.name, error.description),
                            kCopyTitle, MessageIcon::Critical);
        return;
    }

    int added = 0;
    int updated = 0;
    for (const OperatorRecord& row : rows) {
        try {
            (SaveOperator(ctx.app.Connection, row) == OperatorSaved::Added ? added : updated) += 1;
        } catch (const KivoError& error) {
            // Refreshed before the message, so the register already shows the rows saved before
            // the failing one. The count in the message is added + updated, for example 3 added
            // and 2 updated gives 5.
            refreshRegister();
            ctx.dialogs->inform(QStringLiteral("Copia interrotta all'operatore %1: %2\nOperatori copiati prima dell'errore: %3.")
                                    .arg(row.ocod, error.description)
                                    .arg(added + updated),
                                kCopyTitle, MessageIcon::Critical);
            return;
        }
    }
    refreshRegister();
    ctx.dialogs->inform(QStringLiteral("Copia terminata: %1, %2.")
                            .arg(Count(added, "operatore aggiunto", "operatori aggiunti"),
                                 Count(updated, "operatore aggiornato", "operatori aggiornati")),
                        kCopyTitle, MessageIcon::Information);
}
