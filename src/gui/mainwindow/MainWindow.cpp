#include "gui/mainwindow/MainWindow.h"

#include "gui/mainwindow/MainWindowFA.h"

void ShowMainWindow(AppContext& ctx, MainWindowParts parts)
{
    auto* window = new FA(ctx, std::move(parts));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Placed before it is first shown: a window manager reads "maximised" when it takes the window
    // on, and may let a later request pass.
    window->load();
    window->show();
}
