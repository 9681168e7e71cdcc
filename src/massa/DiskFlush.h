#pragma once
// What a mass verification writes is on disk when the run says it is finished: each document once,
// when it is complete (its data, then the folder entry of its final name), and the attachments of
// an operator run all together at its end (one flush of their file system) instead of one flush per
// record. Each returns false, with errno set, when the system reports a write error.

#include <QString>

bool FlushFileToDisk(const QString& path);
bool FlushFolderToDisk(const QString& folder);
// Everything written to the file system that holds `folder`.
bool FlushFileSystemToDisk(const QString& folder);
