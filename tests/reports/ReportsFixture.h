#pragma once
// A program directory with its database and report templates, a fake search service, scripted
// dialogs and a recorder of the files and pages handed to the desktop, wired into one context.

#include "support/FakeSoapServer.h"
#include "support/PdfReadBack.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"
#include "support/UrlRecorder.h"

#include <QApplication>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The visible window of the type, or null.
template <typename Window>
Window* OpenWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Where each of the texts first occurs in `text`; -1 when missing.
std::vector<qsizetype> Positions(const QString& text, const QStringList& parts);

class ReportsFixture : public ::testing::Test {
protected:
    ReportsFixture();
    ~ReportsFixture() override;

    void addOperator(const QString& code, const QString& name, const QString& vat, const QString& town,
                     const QString& province) const;
    void addHits(const QString& run, const QStringList& names, const QString& list = QStringLiteral("USA")) const;
    void addDetailLines(const QString& run, const QStringList& typedLines) const;  // "H..." / "X..."
    // The hits of the next name search, as the service sends them, with the three list dates.
    void answerSearchWith(const std::vector<std::array<const char*, 3>>& hits);

    static inline const QString kRun = QStringLiteral("09/11/2012 - 15:30:12");

    TempProgramDir program;
    FakeSoapServer server;
    ScriptedDialogs dialogs;
    UrlRecorder opened{{QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")}};
    AppContext ctx;
};
