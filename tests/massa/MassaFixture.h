#pragma once
// A program directory with its database, the fake list service, scripted dialogs and the sibling
// databases, wired into one context as start-up and the mass verification window wire them.

#include "massa/MassaRun.h"
#include "support/SiblingFixtures.h"
#include "support/FakeSoapServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

// ZARVA with two operators: Z1 "ALFA SRL" of type "05" (an intermediary) with three customers in
// ANAI ("VERDI ANNA", " ROSSI MARIO" with a leading blank, "BIANCHI LUCA"), Z2 "BETA SNC" of type
// "30" with none.
ZarvaData TwoZarvaOperators();

// A cerca_indice answer: the three list dates and, for a found name, one hit per entry of `hits`.
PreparedAnswer ListAnswer(const std::vector<std::string>& hits = {});

// Records what the run tells its window; asks to stop after record `stopAfter` (0: never).
struct RecordedProgress final : MassaProgress {
    void operatorStarted(const QString& orag) override { operators << orag; }
    void recordsCounted(int total) override { totals << total; }
    void recordStarted(int done, int total) override { steps << QStringLiteral("%1/%2").arg(done).arg(total); }
    bool stopRequested() override { return stopAfter > 0 && steps.size() >= stopAfter; }

    QStringList operators;
    QList<int> totals;
    QStringList steps;
    qsizetype stopAfter = 0;
};

class MassaFixture : public ::testing::Test {
protected:
    MassaFixture();

    // Runs the mass verification with the fixture's progress recorder.
    MassaOutcome run(const MassaRequest& request);
    // A request for the verification date of the fixture, no documents.
    static MassaRequest Request(MassSource source, std::vector<SelectedOperator> operators = {});

    QByteArray logBytes() const { return program.readFile(QStringLiteral("VERIFICA_DI_MASSA.LOG")); }
    int indiceRows() const;
    // The names the fake service was asked for, in order (as sent: normalised).
    QStringList searchedNames() const;

    static inline const QString kDataReg = QStringLiteral("09/11/2012");

    TempProgramDir program;
    FakeSoapServer server;
    ScriptedDialogs dialogs;
    AppContext ctx;
    SiblingFiles siblings;
    RecordedProgress progress;
};
