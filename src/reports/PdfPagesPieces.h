#pragma once
// Cuts a report's HTML into pieces that are laid out one at a time. A rich-text document lays a
// table out in time that grows faster than its rows and holds all of it in memory, so a table of
// the body with many rows is split into runs of rows; every run is its own document with the
// original head and the table's opening tag and header rows, so it lays out with the same styles
// and columns. Everything else stays with the rows it follows.

#include <QString>
#include <vector>

struct HtmlPiece {
    QString html;                // a whole document: the original head, then part of the body
    bool continuesTable = false;  // opens with the rows that follow the previous piece's last row
    bool tableGoesOn = false;     // ends with a table whose rows go on in the next piece
};

// Splits every table at the top of the body that has more than `rowsPerPiece` rows; a document
// without one comes back whole as the only piece.
std::vector<HtmlPiece> SplitIntoPieces(const QString& html, int rowsPerPiece);
