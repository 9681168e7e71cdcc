/*
 * Opens a target with the desktop's handler: text starting with a scheme of two letters or more is
 * parsed as an address, and anything else as a local file path. On failure, DesktopOpenOrTell
 * shows a warning worded for an empty target, a web page or a file.
 */
#include "platform/DesktopOpen.h"

#include "platform/Dialogs.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace {

bool HasScheme(const QString& target)
{
    // Two letters at least, so that "C:/..." stays a file name.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

bool IsWebAddress(const QString& target)
{
    return target.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
           target.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
}

QString CannotOpenText(const QString& target)
{
    if (target.isEmpty())
        return QStringLiteral("Impossibile aprire: nessun indirizzo indicato nella configurazione.");
    if (IsWebAddress(target))
        return QStringLiteral("Impossibile aprire la pagina: nessun browser disponibile.\n") + target;
    return QStringLiteral("Impossibile aprire il file: nessun programma disponibile per aprirlo.\n") + target;
}

}  // namespace

bool DesktopOpen(const QString& target)
{
    if (target.isEmpty())
        return false;
    const QUrl url = HasScheme(target) ? QUrl(target) : QUrl::fromLocalFile(target);
    // A malformed address gives false without reaching the desktop.
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool DesktopOpenOrTell(Dialogs& dialogs, const QString& target, const QString& title)
{
    if (DesktopOpen(target))
        return true;
    dialogs.inform(CannotOpenText(target), title, MessageIcon::Warning);
    return false;
}
