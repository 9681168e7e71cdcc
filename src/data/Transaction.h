#pragma once
// One transaction of the program's connection, for work that must be stored whole or not at all: a
// mass verification's record stores its hits in INDICE for its documents to read, remembers the
// subject screened, deletes the hits again and commits once. Other connections never see the hits,
// the record costs one commit instead of one per statement, and a process killed halfway leaves
// nothing behind (the database drops an unfinished transaction).
//
// On SQLite the transaction is deferred: the write lock is taken by the first statement that writes
// and held until the end. On PostgreSQL a failed statement spoils the rest of the transaction, so
// that commit() then fails; either way nothing of it is kept.

#include "data/Database.h"

class Transaction {
public:
    // Begins the transaction; throws KivoError.
    explicit Transaction(const Database& db);
    // Rolls back what commit() did not keep (a failure on the way); never throws.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Keeps the work; throws KivoError when the database refuses it (nothing is kept then).
    void commit();

private:
    const Database& db_;
    bool open_ = false;
};
