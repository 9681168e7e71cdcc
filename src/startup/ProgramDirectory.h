#pragma once
// Which folder is the program directory. A program directory of its own (the build's build/kivo, or
// one copied elsewhere) holds configurazione.ini beside the executable and is used as it is. An
// installed program (/usr/lib/kivo) holds only read-only parts and the shipped defaults in
// "predefiniti/": every user then gets a program directory of his own, made on first start.

#include <QString>

// The per-user program directory: $XDG_DATA_HOME/kivo, by default ~/.local/share/kivo.
QString PerUserProgramDirectory();

// True when the executable's folder is an installation (shipped defaults, no configurazione.ini).
bool IsInstalledProgram(const QString& executableDir);

// Makes sure userDir has what the program reads and writes: ALLEGATI/ and DataBase/, stampe/ and
// help/ as links to the installation's read-only copies (an upgrade brings new ones), and on first
// start (no configurazione.ini yet) the single-user database from the shipped schema and then the
// shipped configurazione.ini, written last so that an interrupted first start is made again.
// Never touches an existing file. Throws KivoError when a part cannot be made.
void PreparePerUserDirectory(const QString& installDir, const QString& userDir);

// The program directory for an executable in executableDir, prepared when it is a per-user one.
QString ChooseProgramDirectory(const QString& executableDir);
