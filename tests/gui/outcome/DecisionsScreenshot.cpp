// Takes the screenshots that people look at (not a test): a false positive dismissed with its
// reason in the decision dialog, the outcome window showing it, the outcome report (written as PDF;
// scripts/screenshots.sh renders its first page), and the same subject searched again with the
// decision carried over. The list service is the test fake. Usage:
// kivo_decisions_screenshot <output folder>; scripts/screenshots.sh runs it under Xvfb.

#include "reports/ReportsFixture.h"

#include "gui/outcome/DecisionDialog.h"
#include "gui/outcome/OutcomeDecisionActions.h"
#include "gui/outcome/OutcomeWindow.h"
#include "search/NameSearch.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

namespace {

// The test fixture outside a test: its parts are used directly.
struct Screenshot : ReportsFixture {
    using ReportsFixture::ctx;
    using ReportsFixture::dialogs;
    using ReportsFixture::program;
    using ReportsFixture::addOperator;
    void TestBody() override {}

    // A name search through the fake service, shown in the outcome window as the register does.
    FEsito* search(const QString& name) {
        answerSearchWith({{"ROSSI MARIO", "UE", "EU.1234.56"},
                          {"ROSSI MARIO ALBERTO", "USA", "18207"},
                          {"ROSSI MARIA", "TALEB", "QDi.401"}});
        ctx.search.RunId = NewRunId(ctx);
        ctx.search.HitCount = 0;
        NameSearch(ctx, name);
        ShowOutcomeWindow(ctx, name);
        FEsito* window = OpenWindow<FEsito>();
        window->resize(1100, 560);
        if (!QTest::qWaitForWindowExposed(window))
            std::fprintf(stderr, "the outcome window was not shown\n");
        return window;
    }
};

void Save(QWidget* window, const QString& file) {
    QApplication::processEvents();
    QTest::qWait(150);
    window->screen()->grabWindow(0).save(file);
    std::printf("%s\n", qPrintable(file));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString size = QStringLiteral("%1x%2").arg(app.primaryScreen()->size().width()).arg(app.primaryScreen()->size().height());
    Screenshot fixture;
    fixture.addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO ROSSI COMMERCIALISTI"), QStringLiteral("01234567890"),
                        QStringLiteral("MILANO"), QStringLiteral("MI"));
    fixture.ctx.app.CurrentOperator = fixture.ctx.search.OperatorCode = QStringLiteral("OP1");
    fixture.ctx.app.CurrentOperatorName = QStringLiteral("STUDIO ROSSI COMMERCIALISTI");

    FEsito* window = fixture.search(QStringLiteral("ROSSI MARIO"));
    QTreeWidget* grid = window->LVEsito;
    grid->setFocus();
    grid->setCurrentItem(grid->topLevelItem(0));
    DecisionDialog* dialog = window->Decisions->openDialog(QStringLiteral("Falso positivo"));
    if (!QTest::qWaitForWindowExposed(dialog))
        std::fprintf(stderr, "the decision dialog was not shown\n");
    dialog->Reason->insertPlainText(QStringLiteral("Data di nascita diversa: il cliente è nato il 14/05/1975, "
                                                    "il nominativo in lista nel 1961."));
    Save(dialog, folder + QStringLiteral("/decisione-dialogo-") + size + QStringLiteral(".png"));
    QTest::mouseClick(dialog->Confirm, Qt::LeftButton);
    Save(window, folder + QStringLiteral("/decisione-esito-") + size + QStringLiteral(".png"));

    const QString report = folder + QStringLiteral("/decisione-stampa-") + size + QStringLiteral(".pdf");
    fixture.dialogs.answerNextSave(report);
    QTest::mouseClick(window->CmPDF, Qt::LeftButton);
    std::printf("%s\n", qPrintable(report));
    window->close();

    // The same subject searched again a second later.
    QTest::qWait(1100);
    window = fixture.search(QStringLiteral("Rossi Mario"));
    Save(window, folder + QStringLiteral("/decisione-riportata-") + size + QStringLiteral(".png"));
    return 0;
}
