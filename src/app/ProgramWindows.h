#pragma once
// The program's windows put together: the parts the main window opens without knowing them.

#include "gui/mainwindow/MainWindowParts.h"

MainWindowParts ProgramWindowParts();

// Shows the main window with every part of the program (the interactive mode's hand-over).
void ShowProgramMainWindow(AppContext& ctx);
