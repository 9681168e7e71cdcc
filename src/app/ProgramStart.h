#pragma once
// The first steps kivo and kivo-verifica share, before and after their application object.

#include "startup/AppContext.h"

class Dialogs;
class QCoreApplication;

// Before the application object: a program started on a server without a display draws offscreen
// (PDF output still needs the GUI classes: fonts, painting).
void ChooseDisplayPlatform();

// After it: the program's name, Qt's Italian texts, and a context whose program directory is the
// folder of the executable and whose messages go through `dialogs`.
void PrepareProgram(QCoreApplication& app, AppContext& ctx, Dialogs& dialogs);
