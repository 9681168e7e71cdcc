#pragma once
// Prints "Pagina n di m" on the pages of a finished PDF. The report's pages are drawn in one pass,
// before the page count is known; numbering them afterwards spares laying the whole report out a
// second time just to count its pages.

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

// Where the numbers go, in points from the top-left corner of the page.
struct PageNumberSpot {
    QSizeF page;            // the page's size
    QPointF rightBaseline;  // the text ends here, on this baseline
    qreal fontSize = 7.5;   // Helvetica, in points
    QColor colour;
};

// Returns the PDF with every page numbered and `title` as its title; throws KivoError when the
// pages cannot be read back or the result cannot be written.
QByteArray NumberPages(const QByteArray& pdf, const QString& title, const PageNumberSpot& spot);
