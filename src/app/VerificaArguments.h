#pragma once
// The command line of kivo-verifica, the mass verification without a window.

#include "massa/MassaRun.h"

#include <QString>
#include <QStringList>

struct VerificaArguments {
    bool help = false;
    bool sourceGiven = false;
    MassSource source = MassSource::ZARVA;
    QStringList operatorCodes;  // empty: every operator of the sibling
    QString spreadsheet;
    QString date;               // empty: today
    bool sheets = false;
    QString sheetsPath;         // empty with sheets: the proposed name in the program directory
    bool summary = false;
    QString summaryPath;
    int namesPerPage = 105;
    bool attachments = false;
    QString attachmentFolder;
    bool rescreen = false;      // --riverifica: the remembered subjects, not a source
    bool rescreenAll = false;   // --tutti: every remembered subject
    QString reportPath;         // --pdf with --riverifica; empty: the proposed name
    QString error;              // not empty: the command line is wrong
};

VerificaArguments ParseVerificaArguments(const QStringList& arguments);

// The text of --help.
QString VerificaHelpText();
