#include "ui/MainWindow.h"

#include "ui/MainWindowFA.h"

void ShowMainWindow(AppContext& ctx)
{
    auto* window = new FA(ctx);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Placed before it is first shown: a window manager reads "maximised" when it takes the window
    // on, and may let a later request pass.
    window->load();
    window->show();
}
