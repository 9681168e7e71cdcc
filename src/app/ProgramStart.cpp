/*
 * Startup steps shared by the programs; ChooseDisplayPlatform leaves an explicit QT_QPA_PLATFORM
 * alone.
 */
#include "app/ProgramStart.h"

#include "platform/ItalianTranslations.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

void ChooseDisplayPlatform()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void PrepareProgram(QCoreApplication& app, AppContext& ctx, Dialogs& dialogs)
{
    QCoreApplication::setApplicationName(QStringLiteral("KIVO"));
    InstallItalianQtTranslations(app);
    // Needs the application object to exist; dialogs is kept by address and must outlive ctx's use
    // of it.
    ctx.programDir = QCoreApplication::applicationDirPath();
    ctx.dialogs = &dialogs;
}
