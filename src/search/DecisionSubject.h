#pragma once
// The subject of the decisions on a search's hits: the searched text as the search compares it.

#include <QString>

// Normalised as the search sends it (NormaliseSearchText), then one blank between words and none
// around them. The service compares names word by word, so "Bin  laden " and "BIN LADEN" find the
// same hits and share their decisions.
QString DecisionSubject(const QString& text);
