#pragma once
// Codes and names compare without regard to case, as users type them ("op1" finds "OP1"), in
// equality and in LIKE alike, and sort with accented capitals among their base letters.
// SQLite: the schema declares those columns COLLATE NOCASE. PostgreSQL: they are of the type citext
// (an extension shipped with the server) in the ICU collation "nocase", which gives the order.

#include "data/Database.h"

// Brings a client/server database made before this rule to it: creates the extension and the
// collation where they are missing and changes the columns' type in one transaction. The rows stay
// as they are (citext keeps the text it is given). Does nothing on a database already so, and on
// SQLite, whose files keep the collation they were made with.
// Throws KivoError when the server refuses the change (a user without the right to alter the
// tables, the extension not installed, two codes that differ only in case); the database is then
// left as it was.
void UpgradeCaseInsensitiveColumns(const Database& db);
