#pragma once
// The errors of files and folders that could not be created or written, numbered as users know them
// and worded by what happened. Only a denied access is of kind AccessDenied ("Esegui come
// Amministratore"): more rights would not help against a full disk or a file where a folder belongs.

#include "platform/KivoError.h"

#include <cerrno>

// systemError is the errno of the failed call; by default errno as it stands, so call these right
// after the failure.
//
// File: 76 "Impossibile trovare il percorso" when the parent folder is missing; 76 "… non è una
// cartella" when a file stands where a folder of the path belongs; 75 when the path is a folder;
// 61 "Spazio su disco esaurito" on a full disk or quota; 70 "Permesso negato" for a denied access
// or a read-only file system; 75 with the system's reason for anything else.
KivoError FileWriteError(const QString& path, const QString& source, int systemError = errno);
// Folder: "… non è una cartella", "Spazio su disco esaurito", 70 "Permesso negato" for a denied
// access, 75 with the system's reason for anything else.
KivoError FolderCreateError(const QString& path, const QString& source, int systemError = errno);
