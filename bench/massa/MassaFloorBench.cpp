// The floor of the mass verification: the same cerca_indice requests, one after another on one
// kept-alive connection, with nothing else done per name (no database, no log, no documents).
// Usage: kivo_massa_floor <spreadsheet> <host:port>
// Prints "floor: <names> round trips in <ms> ms (<n> per second)".

#include "search/NameSearch.h"
#include "search/SoapBodies.h"
#include "search/SoapTransport.h"
#include "spreadsheet/SpreadsheetNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kivo_massa_floor <spreadsheet> <host:port>\n");
        return 2;
    }
    const SpreadsheetNames sheet = ReadSpreadsheetNamesHere(QString::fromLocal8Bit(argv[1]));
    if (!sheet.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(sheet.error));
        return 2;
    }
    ServiceSettings service;
    service.host = QString::fromLocal8Bit(argv[2]);
    SoapTransport transport;
    qint64 answerBytes = 0;
    QElapsedTimer clock;
    clock.start();
    for (const QString& name : sheet.names())
        answerBytes += transport.post(service, IndexRequestBody(service.ns, NormaliseSearchText(name.trimmed()))).body.size();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    std::printf("floor: %lld round trips in %.0f ms (%.0f per second), %lld answer bytes\n", qlonglong(sheet.nameCount()), ms,
                sheet.nameCount() * 1000.0 / ms, qlonglong(answerBytes));
    return 0;
}
