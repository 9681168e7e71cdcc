#include "platform/Dialogs.h"

#include <QGuiApplication>

void Dialogs::inform(const QString& text, const QString& title, MessageIcon icon)
{
    message({text, title, icon, MessageButtons::Ok, MessageAnswer::Ok});
}

bool Dialogs::ask(const QString& text, const QString& title)
{
    return message({text, title, MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No}) ==
           MessageAnswer::Yes;
}

namespace {

// Drawn offscreen, a message box is seen by nobody and would wait for an answer for ever.
bool DrawsOffscreen()
{
    const QString platform = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                 ? QGuiApplication::platformName()
                                 : qEnvironmentVariable("QT_QPA_PLATFORM");
    return platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal"));
}

}  // namespace

std::unique_ptr<Dialogs> MakeDialogsForEnvironment()
{
    if (qEnvironmentVariable("KIVO_UNATTENDED") == QStringLiteral("1") || DrawsOffscreen())
        return MakeUnattendedDialogs();
    return MakeWidgetDialogs();
}
