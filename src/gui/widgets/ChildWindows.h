#pragma once
// Where the outcome and detail windows live: inside the main window when it is open (through the
// context's window navigation), on their own otherwise (the standard batch before its frame, tests).

#include "startup/AppContext.h"

#include <QString>

class QWidget;

// Shows the window (or brings it to the front) as the child window `key`.
void ShowChildWindow(AppContext& ctx, QWidget* window, const QString& key);
// Closes the window `key` with its frame, then brings the window one step back to the front.
void CloseChildWindow(AppContext& ctx, QWidget* window, const QString& key);
