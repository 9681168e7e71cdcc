#pragma once
// The operators of table OPE as the operator register and the import from a sibling store them, and
// as lists offer them.

#include "data/Database.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

struct OperatorRecord {
    QString ocod, orag, opiva, ocf, oindi, ocap, oloca, opr;
};

enum class OperatorSaved { Added, Updated };

// The operator of the code, as stored (empty texts for empty columns); nothing when there is none.
std::optional<OperatorRecord> FindOperator(const Database& db, const QString& code);

// Every operator's code and business name (trimmed), by name: the operators a list offers.
std::vector<std::pair<QString, QString>> OperatorCodesAndNames(const Database& db);

// Updates the row of the operator's code when there is one, adds a row otherwise. Values are
// quoted with apostrophes doubled, so a code like D'ANGELO finds its row and is stored whole.
// Throws KivoError when the database refuses the statement.
OperatorSaved SaveOperator(const Database& db, const OperatorRecord& record);
