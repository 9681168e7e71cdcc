/*
 * Fetches one hit's detail and writes each answer line as a DETTAGLIO row numbered from 1, ending
 * with a closing row of type B.
 */
#include "search/DetailRequest.h"

#include "data/SqlText.h"
#include "search/AnswerParsing.h"
#include "search/NameSearch.h"
#include "search/SearchFailure.h"
#include "search/SoapBodies.h"
#include "search/SoapTransport.h"

namespace {

void InsertDetailLine(AppContext& ctx, qsizetype number, const QString& type, const QString& text)
{
    ctx.app.Connection.execute(QStringLiteral("INSERT INTO DETTAGLIO (idric, idricp, tr, testo) VALUES (") +
                               SqlQuote(ctx.search.RunId) + u',' + SqlQuote(QString::number(number)) + u',' +
                               SqlQuote(type) + u',' + SqlQuote(text) + u')');
}

// A line's first character is its type; the rest, with "|" between fields shown as blanks, its text.
void StoreDetailLine(AppContext& ctx, qsizetype number, const QString& line)
{
    // The type is taken before the '|' swap, so a leading '|' is the type itself; an empty line
    // gives an empty type and text.
    const QString type = line.left(1);
    QString text = line;
    text.replace(QLatin1Char('|'), QLatin1Char(' '));
    InsertDetailLine(ctx, number, type, ReplaceApostrophes(text.mid(1)));
}

}  // namespace

void FetchDetail(AppContext& ctx)
{
    const QByteArray body = DetailRequestBody(ctx.service.ns, ctx.search.SelectedList, ctx.search.SelectedId);
    const SoapAnswer answer = TransportOf(ctx).post(ctx.service, body);

    AnswerState state;
    const QStringList lines = ParseDetailAnswer(answer.body, &state);
    RequireSoundAnswer(answer.status, state);
    // Claimed only after the answer passed its checks, so a failed request leaves RunId as it was.
    ctx.search.RunId = NewRunId(ctx);
    qsizetype number = 0;
    for (const QString& line : lines)
        StoreDetailLine(ctx, ++number, line);
    // Three lines are rows 1 to 3 and B is row 4; with no lines, B is row 1.
    InsertDetailLine(ctx, number + 1, QStringLiteral("B"), QStringLiteral(" "));
}
