#include "data/ScratchRows.h"

#include "platform/KivoError.h"

ScratchRows::ScratchRows(const Database& db) : db_(db)
{
    db_.beginTransaction();
    open_ = true;
}

ScratchRows::~ScratchRows()
{
    if (!open_)
        return;
    try {
        db_.rollbackTransaction();
    } catch (const KivoError&) {
        // Nothing of it was committed; a transaction left open makes the next begin fail and say why.
    }
}

void ScratchRows::drop()
{
    open_ = false;
    db_.rollbackTransaction();
}
