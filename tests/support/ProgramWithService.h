#pragma once
// A program directory with its database open and a fake search service that finds "ROSSI MARIO"
// on the EU list, all in one context: where the main window's tests start a search from.

#include "support/FakeSoapServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"

#include "startup/AppContext.h"

struct ProgramWithService {
    ProgramWithService();

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    FakeSoapServer service;
    AppContext ctx;  // last: made from the members above
};
