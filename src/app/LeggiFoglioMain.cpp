// kivo-leggi-foglio <file>: reads the names of a spreadsheet for the mass verification and writes
// them to standard output for the program that started it (see SpreadsheetReaderProcess.cpp).
#include "spreadsheet/SpreadsheetNames.h"
#include "spreadsheet/SpreadsheetTransfer.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("uso: kivo-leggi-foglio <file>\n", stderr);
        return 2;
    }
    const QByteArray answer = EncodeSpreadsheetNames(ReadSpreadsheetNamesHere(QString::fromLocal8Bit(argv[1])));
    if (std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout) != size_t(answer.size()))
        return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}
