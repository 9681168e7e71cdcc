#include "gui/widgets/ChildWindows.h"

#include "startup/WindowNavigation.h"

#include <QMdiSubWindow>
#include <QWidget>

void ShowChildWindow(AppContext& ctx, QWidget* window, const QString& key) {
    if (ctx.navigation) {
        ctx.navigation->showChild(window, key);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void CloseChildWindow(AppContext& ctx, QWidget* window, const QString& key) {
    // Closing the frame closes the window with it: no empty frame stays behind in the main window.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
    if (ctx.navigation)
        ctx.navigation->stepBack(key);
}
