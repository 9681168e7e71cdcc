#pragma once
// What the program remembers for the person using it, from one run to the next: the folder where a
// file was last saved and where the main window stood. Kept in UserSettingsFile(); the folder is
// also kept in the context for the session.

#include "startup/AppContext.h"

#include <QByteArray>
#include <QString>

// "utente.ini" in the user's configuration folder of the program ($XDG_CONFIG_HOME/KIVO, by
// default ~/.config/KIVO).
QString UserSettingsFile();

// The folder a save dialog opens in: the one of the last file saved, else the user's documents
// folder, else the home folder.
QString SaveFolder(const AppContext& ctx);
// `name` in SaveFolder: what a save dialog proposes.
QString ProposedSavePath(const AppContext& ctx, const QString& name);
// Notes the folder of a file just chosen in a save dialog.
void RememberSaveFolder(AppContext& ctx, const QString& savedFile);

// A window's place (QWidget::saveGeometry), by the window's name; empty when never remembered.
QByteArray RememberedWindowPlace(const QString& window);
void RememberWindowPlace(const QString& window, const QByteArray& place);
