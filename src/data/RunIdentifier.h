#pragma once
// Run identifiers: every search run stores its hits (INDICE) or detail lines (DETTAGLIO) under the
// date and time it started, "dd/MM/yyyy - HH:mm:ss". Siblings and reports read that form, so it
// stays; two runs must still never share one, also when two programs search in the same second.

#include "data/Database.h"

#include <QDateTime>
#include <QString>

// The identifier of a run started at `time`.
QString FormatRunId(const QDateTime& time);

// A new run identifier that no other run has or will take: never one that already has rows in
// INDICE or DETTAGLIO, and never the same second as another claim on this database, from this
// process, another one or another workstation. The claim holds the database's write lock until the
// clock has passed the claimed second, so a claim waits for up to a second (more when other
// programs claim at the same moment). For the client/server edition the server's clock is read, so
// that workstations whose clocks differ still take distinct seconds. Throws KivoError.
QString ClaimRunId(const Database& db);

// The second that ClaimRunId formats, claimed the same way. A mass verification claims one per
// operator run and names each record "<date>-<claimed HH:mm:ss>-<record number>": the claimed second
// keeps two runs on one database apart even when they go at the same pace.
QDateTime ClaimRunTime(const Database& db);
