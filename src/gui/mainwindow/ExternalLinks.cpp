/*
 * Sends list pages and mails to the desktop. When no mail program starts, it tells the user the
 * address and subject to write to by hand.
 */
#include "gui/mainwindow/ExternalLinks.h"

#include "platform/DesktopOpen.h"

#include <QUrl>
#include <QUrlQuery>

QString MailAddress(const QString& recipient)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // The recipient becomes the mailto path, and the fixed subject goes into the query.
    // FullyEncoded percent-encodes spaces and other such characters.
    url.setPath(recipient);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QString::fromUtf8(kMailSubject));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

void OpenListPage(AppContext& ctx, const QString& address)
{
    DesktopOpenOrTell(*ctx.dialogs, address, QStringLiteral("Siti ufficiali liste Antiterrorismo"));
}

void StartMail(AppContext& ctx, const QString& recipient)
{
    // A blank recipient skips the desktop attempt and goes straight to the message.
    if (!recipient.trimmed().isEmpty() && DesktopOpen(MailAddress(recipient)))
        return;
    ctx.dialogs->inform(QStringLiteral("Impossibile avviare il programma di posta: nessun programma di posta disponibile.\n"
                                       "Scrivere a ") + recipient + QStringLiteral(" con oggetto \"") +
                            QString::fromUtf8(kMailSubject) + QStringLiteral("\"."),
                        QStringLiteral("KIVO - Versione"), MessageIcon::Warning);
}
