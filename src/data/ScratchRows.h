#pragma once
// Rows that live only while the work that stored them reads them back: a mass verification stores a
// record's hits in INDICE only to draw that record's documents. They are stored inside one
// transaction that is rolled back when the documents are drawn, instead of being committed and
// deleted again: a record costs one transaction and writes nothing to disk, other connections
// never see its rows, and a process killed halfway leaves none behind (the database drops an
// unfinished transaction).
//
// On SQLite the write lock is taken by the first row stored and held until the rollback, so a
// record that stores nothing takes no lock. On PostgreSQL a failed statement spoils the rest of the
// transaction; the rollback ends it all the same.

#include "data/Database.h"

class ScratchRows {
public:
    // Begins the transaction; throws KivoError.
    explicit ScratchRows(const Database& db);
    // Drops the rows when drop() was not called (a failure on the way); never throws.
    ~ScratchRows();
    ScratchRows(const ScratchRows&) = delete;
    ScratchRows& operator=(const ScratchRows&) = delete;

    // Rolls the transaction back; throws KivoError when the database refuses.
    void drop();

private:
    const Database& db_;
    bool open_ = false;
};
