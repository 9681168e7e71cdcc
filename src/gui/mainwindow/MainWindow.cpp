/*
 * Creates the main window, which deletes itself on close, shows it and then runs load to place it
 * and open the welcome window.
 */
#include "gui/mainwindow/MainWindow.h"

#include "gui/mainwindow/MainWindowFA.h"

void ShowMainWindow(AppContext& ctx, MainWindowParts parts)
{
    auto* window = new FA(ctx, std::move(parts));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->load();
}
