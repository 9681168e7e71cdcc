#pragma once
// The name the user logged in with, as records of who did what keep it.

#include <QString>

// The account of the running process; the USER variable when the account has no name entry.
QString LoginName();
