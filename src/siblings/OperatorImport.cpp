#include "siblings/OperatorImport.h"

#include "data/SqlText.h"
#include "platform/KivoError.h"

#include <QSqlError>
#include <QSqlRecord>
#include <vector>

namespace {

const QString kSource = QStringLiteral("OperatorImport");
const QString kCopyTitle = QStringLiteral("Copia Operatori");
constexpr int kNameWidth = 50;  // ORAG as the operator window takes it

// The eight columns of KIVO's OPE that the import writes, in this order.
struct OperatorRow {
    QString ocod, orag, opiva, ocf, oindi, ocap, oloca, opr;
};

struct SiblingTexts {
    QString name;
    QString statement;
    QString matchedBy;  // how the question names the key
};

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

OperatorRow MapRow(Sibling sibling, const QSqlRecord& r)
{
    if (sibling == Sibling::MOVIK) {
        return {Column(r, "OCOD"), Column(r, "ODES").trimmed().left(kNameWidth), QString(), Column(r, "OCF"),
                QString(), QString(), Column(r, "OSCOM"), Column(r, "OSPRO")};
    }
    return {Column(r, "OCOD"), Column(r, "ORAG"), Column(r, "OPIVA"), Column(r, "OCF"),
            Column(r, "OINDI"), Column(r, "OCAP"), Column(r, "OLOCA"), Column(r, "OPR")};
}

// Every operator of the sibling, read before anything is written.
std::vector<OperatorRow> ReadSiblingOperators(const AppContext& ctx, Sibling sibling)
{
    QSqlQuery query = ctx.sibling.connection.select(TextsOf(sibling).statement);
    std::vector<OperatorRow> rows;
    while (query.next())
        rows.push_back(MapRow(sibling, query.record()));
    if (query.lastError().isValid())
        throw KivoError(ErrorNumber::InvalidProcedureCall, query.lastError().text(), kSource);
    return rows;
}

enum class Written { Added, Updated };

// Values are quoted with apostrophes doubled, so a code like D'ANGELO finds its row and is stored whole.
Written WriteOperator(const Database& db, const OperatorRow& o)
{
    const QString key = SqlQuote(o.ocod);
    if (db.firstRow(QStringLiteral("SELECT * From OPE where OCOD=") + key)) {
        db.execute(QStringLiteral("UPDATE OPE SET ORAG=%1, OPIVA=%2, OCF=%3, OINDI=%4, OCAP=%5, OLOCA=%6, OPR=%7 WHERE OCOD=%8")
                       .arg(SqlQuote(o.orag), SqlQuote(o.opiva), SqlQuote(o.ocf), SqlQuote(o.oindi), SqlQuote(o.ocap),
                            SqlQuote(o.oloca), SqlQuote(o.opr), key));
        return Written::Updated;
    }
    db.execute(QStringLiteral("INSERT INTO OPE (OCOD, ORAG, OPIVA, OCF, OINDI, OCAP, OLOCA, OPR) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                   .arg(key, SqlQuote(o.orag), SqlQuote(o.opiva), SqlQuote(o.ocf), SqlQuote(o.oindi), SqlQuote(o.ocap),
                        SqlQuote(o.oloca), SqlQuote(o.opr)));
    return Written::Added;
}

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
    if (!SiblingConnection(ctx, sibling)) {
        ctx.dialogs->inform(QStringLiteral("Il programma %1 non è aggiornato alla versione collegata con KIVO. Aggiornare %1 e riprovare")
                                .arg(texts.name),
                            QStringLiteral("Collegamento a ") + texts.name, MessageIcon::Information);
        return;
    }
    if (!Confirmed(ctx, texts))
        return;

    std::vector<OperatorRow> rows;
    try {
        rows = ReadSiblingOperators(ctx, sibling);
    } catch (const KivoError& error) {
        ctx.dialogs->inform(QStringLiteral("Impossibile leggere gli operatori di %1: %2\nNessun operatore copiato.")
                                .arg(texts.name, error.description),
                            kCopyTitle, MessageIcon::Critical);
        return;
    }

    int added = 0;
    int updated = 0;
    for (const OperatorRow& row : rows) {
        try {
            (WriteOperator(ctx.app.Connection, row) == Written::Added ? added : updated) += 1;
        } catch (const KivoError& error) {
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
