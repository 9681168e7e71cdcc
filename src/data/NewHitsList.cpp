/*
 * Flattens subjects with undecided new hits into one row per hit and builds the texts shown with
 * them. Each row gives its HitKey and a proposed decision, which RecordDecision completes when the
 * user decides. Subjects keep their order, and so do the hits within each.
 */
#include "data/NewHitsList.h"

#include <QDate>
#include <algorithm>

HitKey NewHitRow::key() const
{
    return {operatorCode, subject, newHit.hit.list, newHit.hit.listId};
}

HitDecision NewHitRow::proposal() const
{
    HitDecision decision;
    decision.hit = key();
    decision.searchKind = searchKind;
    decision.listedName = newHit.hit.name;
    // It starts as to verify, which needs no reason, so it passes DecisionProblem. Reason,
    // dateTime, user and runId stay empty, and RecordDecision sets dateTime.
    decision.decision = kDecisionToVerify;
    return decision;
}

std::vector<NewHitRow> NewHitRows(const std::vector<SubjectWithNewHits>& subjects)
{
    std::vector<NewHitRow> rows;
    for (const SubjectWithNewHits& entry : subjects) {
        const ScreenedSubject& s = entry.subject;
        // A subject with no undecided hits adds no row.
        for (const NewHit& hit : entry.undecided)
            rows.push_back({s.operatorCode, s.subject, s.searchKind, s.searchedText, s.dateTime, s.listDates, hit});
    }
    return rows;
}

QStringList OperatorsOf(const std::vector<NewHitRow>& rows)
{
    QStringList codes;
    for (const NewHitRow& row : rows) {
        if (!codes.contains(row.operatorCode))
            codes << row.operatorCode;
    }
    // Duplicates are dropped before sorting, so each operator appears once, in sorted order.
    codes.sort();
    return codes;
}

QString SearchKindText(const QString& searchKind)
{
    // Any code other than C or D is shown as a name search.
    if (searchKind == QLatin1String("C"))
        return QStringLiteral("Codice fiscale / P.IVA");
    if (searchKind == QLatin1String("D"))
        return QStringLiteral("Documento");
    return QStringLiteral("Nominativo");
}

QString NewHitsNoticeText(const std::vector<SubjectWithNewHits>& subjects)
{
    if (subjects.empty())
        return {};
    QDate update;
    for (const SubjectWithNewHits& entry : subjects)
        update = std::max(update, entry.listUpdate());
    const qsizetype count = static_cast<qsizetype>(subjects.size());
    QString text = count == 1 ? QStringLiteral("1 soggetto con nuovi riscontri")
                              : QStringLiteral("%1 soggetti con nuovi riscontri").arg(count);
    text += QStringLiteral(" dopo l'aggiornamento delle liste");
    // Rows written without list dates still count: the notice then names no day.
    if (update.isValid())
        text += QStringLiteral(" del ") + update.toString(QStringLiteral("dd/MM/yyyy"));
    return text;
}
