#pragma once
// The dialogs of a program on screen, and the choice between them and the unattended ones.

#include "platform/Dialogs.h"

#include <memory>

// Message boxes and file dialogs on screen (QMessageBox, QFileDialog).
std::unique_ptr<Dialogs> MakeWidgetDialogs();
// The unattended dialogs when KIVO_UNATTENDED is "1" or the program draws offscreen (no display),
// else the widget dialogs.
std::unique_ptr<Dialogs> MakeDialogsForEnvironment();
