// KIVO: start-up, then the main window (no command line) or the batch mode (a command line).
#include "app/ProgramStart.h"
#include "app/ProgramWindows.h"
#include "gui/outcome/BatchMode.h"
#include "gui/widgets/WidgetDialogs.h"
#include "siblings/ConnectionFiles.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QWidget>

namespace {

// The command line as one text, as the program has always received it; the shell already split it
// at blanks, so the pieces are joined again with single blanks.
QString CommandLineText(const QApplication& app)
{
    return app.arguments().mid(1).join(u' ');
}

Handover ProgramHandover()
{
    Handover handover;
    handover.showMainWindow = ShowProgramMainWindow;
    handover.runBatch = RunBatch;
    handover.writeOwnConnectionFile = WriteOwnConnectionFile;
    return handover;
}

bool AnyWindowShowing()
{
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    ChooseDisplayPlatform();
    QApplication app(argc, argv);
    const std::unique_ptr<Dialogs> dialogs = MakeDialogsForEnvironment();
    AppContext ctx;
    PrepareProgram(app, ctx, *dialogs);

    if (!RunStartup(ctx, CommandLineText(app), ProgramHandover()))
        return 1;
    // The personalised batch ends here; the interactive mode and the standard batch live on in
    // their windows until the last one closes.
    if (!AnyWindowShowing())
        return ctx.app.ExitCode;
    return QApplication::exec();
}
