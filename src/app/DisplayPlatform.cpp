/*
 * Switches Qt to the offscreen platform when neither a display nor QT_QPA_PLATFORM is set.
 */
#include "DisplayPlatform.h"

#include <QByteArray>
#include <QtGlobal>

void ChooseDisplayPlatform()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
