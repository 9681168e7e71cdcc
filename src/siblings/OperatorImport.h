#pragma once
// Copying a sibling program's operators into KIVO's table OPE, so that searches can be made on their
// behalf without typing them again. An operator whose code is already present is updated, never
// added twice; the tax code is never compared.

#include "siblings/ConnectionFiles.h"

#include <functional>

// The Click of "Carica Operatori da <sibling>". Opens the sibling's database, asks for confirmation
// and copies row by row without a transaction: a row that cannot be written stops the copy, keeps
// the rows saved before it and says which code failed. `refreshRegister` (the operator register's
// Lista) runs after every copy that was confirmed, also when nothing was copied.
void ImportOperators(AppContext& ctx, Sibling sibling, const std::function<void()>& refreshRegister);
