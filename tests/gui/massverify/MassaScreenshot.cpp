// Takes the screenshot that people look at (not a test): the mass verification window in the middle
// of a ZARVA run, progress bar, PERC and "Interrompi" showing. The list service is the test fake,
// answering each name after a short pause. Usage: kivo_massa_screenshot <output folder>;
// scripts/screenshots.sh runs it under Xvfb.

#include "gui/massverify/FZARVA.h"
#include "massa/MassaFixture.h"
#include "siblings/ConnectionFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

ZarvaData Archive()
{
    ZarvaData data;
    data.types = {{QStringLiteral("05"), QStringLiteral("Banca")}, {QStringLiteral("30"), QStringLiteral("Professionista")}};
    const char* const operators[][3] = {{"Z001", "STUDIO ROSSI COMMERCIALISTI ASSOCIATI", "30"},
                                        {"Z002", "BANCA POPOLARE DI PARMA", "05"},
                                        {"Z003", "NOTAIO GIUSEPPE VERDI", "30"},
                                        {"Z004", "FINANZIARIA EMILIANA SPA", "05"}};
    for (const auto& op : operators)
        data.operators.push_back({.code = QLatin1String(op[0]), .name = QLatin1String(op[1]), .type = QLatin1String(op[2])});
    for (int i = 0; i < 40; ++i)
        data.otherCustomers.push_back({.operatorCode = QStringLiteral("Z001"), .name = QStringLiteral("CLIENTE %1 SRL").arg(i, 3, 10, QLatin1Char('0'))});
    return data;
}

// The test fixture outside a test: its parts are used directly.
struct Screenshot : MassaFixture {
    using MassaFixture::ctx;
    using MassaFixture::server;
    using MassaFixture::siblings;
    void TestBody() override {}
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    Screenshot fixture;
    fixture.siblings.addZarva(Archive());
    PreparedAnswer slow = ListAnswer();
    slow.delay = std::chrono::milliseconds(120);
    fixture.server.setDefaultAnswer(slow);

    FZARVA window(fixture.ctx);
    window.show();
    QTest::qWaitForWindowExposed(&window);
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("LVOL"));
    list->setCurrentItem(list->topLevelItem(3));  // STUDIO ROSSI, by name the last
    window.LVOL_DblClick();
    window.findChild<QCheckBox*>(QStringLiteral("pdfRiepilogo"))->click();  // no document: nothing opens afterwards
    QTimer grab;
    grab.setSingleShot(true);
    QObject::connect(&grab, &QTimer::timeout, [&] {
        const QSize screen = window.screen()->size();
        const QString path = folder + QStringLiteral("/mass-verification-running-%1x%2.png").arg(screen.width()).arg(screen.height());
        window.grab().save(path);
        qInfo("%s", qPrintable(path));
    });
    grab.start(1500);
    window.bCOPIA_Click();
    return 0;
}
