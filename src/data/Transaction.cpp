#include "data/Transaction.h"

#include "platform/KivoError.h"

Transaction::Transaction(const Database& db) : db_(db)
{
    db_.beginTransaction();
    open_ = true;
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        db_.rollbackTransaction();
    } catch (const KivoError&) {
        // Nothing of it was committed; a transaction left open makes the next begin fail and say why.
    }
}

void Transaction::commit()
{
    db_.commitTransaction();
    open_ = false;
}
