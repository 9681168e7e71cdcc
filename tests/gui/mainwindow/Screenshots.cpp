// Takes the screenshots that people look at (not a test): the welcome window, the operator register
// with a dozen operators, with a field in error and sorted by a header click, the outcome window
// after "Annulla" on the detail window, the report preview, the register after an import from ZARVA,
// and the two information windows, on the screen the program runs on.
// Usage: kivo_ui_screenshots <output folder>; scripts/screenshots.sh runs it under Xvfb.

#include "app/ProgramWindows.h"
#include "data/Database.h"
#include "data/HitDecisions.h"
#include "data/RunIdentifier.h"
#include "gui/mainwindow/InformationWindows.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/operators/OperatorRegister.h"
#include "gui/outcome/OutcomeWindow.h"
#include "gui/widgets/GridModule.h"
#include "gui/widgets/InputChecks.h"
#include "support/FakeSoapServer.h"
#include "support/ScreenshotFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/SiblingFixtures.h"
#include "support/TempProgramDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

const char* const kOperators[][5] = {
    {"ROSSI01", "STUDIO ROSSI COMMERCIALISTI ASSOCIATI", "RSSMRA85T10A562S", "01234567890", "PARMA"},
    {"BNC02", "BIANCHI & PARTNERS SRL", "01234567891", "01234567891", "MILANO"},
    {"VRD03", "NOTAIO GIUSEPPE VERDI", "VRDGPP60A01H501X", "01234567892", "ROMA"},
    {"FIN04", "FINANZIARIA EMILIANA SPA", "01234567893", "01234567893", "REGGIO EMILIA"},
    {"CNT05", "CENTRO SERVIZI CONTABILI SAS", "01234567894", "01234567894", "MODENA"},
    {"AVV06", "AVV. LAURA FERRARI", "FRRLRA75C41F205K", "01234567895", "BOLOGNA"},
    {"REV07", "REVISORI UNITI SRL", "01234567896", "01234567896", "TORINO"},
    {"IMM08", "IMMOBILIARE DEL PO SRL", "01234567897", "01234567897", "PIACENZA"},
    {"ORO09", "COMPRO ORO LA FENICE", "01234567898", "01234567898", "NAPOLI"},
    {"CAM10", "CAMBIAVALUTE STAZIONE CENTRALE", "01234567899", "01234567899", "FIRENZE"},
    {"AGE11", "AGENZIA ASSICURATIVA GALLI", "01234567800", "01234567800", "VERONA"},
    {"CON12", "CONSULENZE DEL LAVORO MARINI", "01234567801", "01234567801", "BARI"},
};

const char* const kZarvaOperators[][6] = {
    {"ZRV100", "ZARVA - BANCA POPOLARE DEL FRIGNANO", "03124560361", "PAVULLO NEL FRIGNANO", "MO", "05"},
    {"ZRV101", "ZARVA - STUDIO D'ANGELO E ASSOCIATI", "02233440372", "FORLÌ", "FC", "30"},
    {"ZRV102", "ZARVA - FIDUCIARIA ADRIATICA SPA", "01122330401", "RIMINI", "RN", "05"},
};

// Decisions as officers write them: false positives dismissed with a reason, a confirmed match,
// a hit decided twice.
const char* const kSampleDecisions[][9] = {
    {"ROSSI01", "MARIO ROSSI", "UE", "EU.2719.11", "ROSSI MARIO", "Da verificare", "", "2026-11-27 09:12:40.120", "laura"},
    {"ROSSI01", "MARIO ROSSI", "UE", "EU.2719.11", "ROSSI MARIO", "Falso positivo",
     "Data di nascita diversa (1962 contro 1985); codice fiscale del cliente verificato", "2026-11-27 09:20:02.500", "laura"},
    {"ROSSI01", "MARIO ROSSI", "USA", "18244", "ROSSI, Mario Antonio", "Falso positivo", "Nazionalità e luogo di nascita diversi",
     "2026-11-27 09:23:51.000", "laura"},
    {"BNC02", "AHMED AL-SAYED", "TALEB", "QDi.305", "AL-SAYED AHMED", "Corrispondenza confermata",
     "Stesso passaporto e data di nascita.\nSegnalato all'UIF il 28/11", "2026-11-28 15:02:11.700", "paolo"},
    {"VRD03", "GIUSEPPE D'ANGELO", "UE", "EU.5521.3", "D´ANGELO GIUSEPPE", "Falso positivo", "Omonimo: documento d'identità diverso",
     "2026-12-03 11:45:09.300", "anna"},
    {"FIN04", "IMPORT EXPORT ORIENTE SRL", "USA", "30917", "ORIENT IMPORT EXPORT CO", "Da verificare",
     "In attesa della visura camerale", "2026-12-10 17:31:44.010", "paolo"},
};

// The run a sample decision was made in: its search, a few minutes before.
QString SampleRunId(const QString& decided)
{
    return FormatRunId(ParseDecisionTime(decided).addSecs(-240));
}

void AddSampleDecisions(const Database& db)
{
    for (const auto& d : kSampleDecisions) {
        const auto text = [](const char* value) { return QString::fromUtf8(value); };
        RecordDecision(db, {{text(d[0]), text(d[1]), text(d[2]), text(d[3])}, QStringLiteral("N"), text(d[4]), text(d[5]),
                            text(d[6]), {}, text(d[8]), SampleRunId(text(d[7]))},
                       ParseDecisionTime(text(d[7])));
    }
}

// The whole screen, as the user sees it, while the window is shown.
void SaveTopLevel(const QString& objectName, const QString& folder, const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible())
            SaveScreen(folder, name);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto [folder, suffix] = ScreenshotPlaceFromArguments(argc, argv);

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    AppContext ctx = dir.context(dialogs);
    ctx.app.Connection = Database::Open(dir.connectionString());
    dir.copyResource(QStringLiteral("stampe"));  // the report templates of the preview
    ctx.app.VersionText = QStringLiteral("Versione 1.0 - Monoutente");
    ctx.app.ReleaseText = QStringLiteral("Release 1.2.7 - 9 Novembre 2012");
    for (const auto& op : kOperators) {
        ctx.app.Connection.execute(QStringLiteral("INSERT INTO OPE (OCOD, ORAG, OCF, OPIVA, OINDI, OCAP, OLOCA, OPR) VALUES "
                                                  "('%1', '%2', '%3', '%4', 'VIA GARIBALDI 12', '43121', '%5', 'PR')")
                                       .arg(QLatin1String(op[0]), QString::fromLatin1(op[1]).replace(QLatin1Char('\''), QStringLiteral("''")),
                                            QLatin1String(op[2]), QLatin1String(op[3]), QLatin1String(op[4])));
    }

    FA window(ctx, ProgramWindowParts());
    window.load();  // as ShowMainWindow does it
    window.show();
    Settle();
    SaveScreen(folder, QStringLiteral("welcome") + suffix);

    window.findChild<FINI*>()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    Settle();
    SaveScreen(folder, QStringLiteral("register") + suffix);

    // A required field left empty: the main window is taken while the message is on screen, field in red.
    auto* operators = qobject_cast<FOPC*>(window.operatorRegister());
    window.toolbarButton(QStringLiteral("ADD"))->trigger();
    dialogs.onMessage = [&](const MessageRequest&) {
        Settle();
        SaveScreen(folder, QStringLiteral("register-missing-field") + suffix);
    };
    operators->findChild<QPushButton*>(QStringLiteral("Cmd_Conferma"))->click();
    dialogs.onMessage = {};
    operators->Lista();

    // Sorted by a click on the header "Localita", then a second click: descending.
    auto* grid = operators->findChild<QTreeWidget*>(QStringLiteral("LVOpe"));
    for (int click = 0; click < 2; ++click) {
        const int column = grid->columnCount() - 1;
        const QPoint centre(grid->header()->sectionViewportPosition(column) + grid->header()->sectionSize(column) / 2,
                            grid->header()->height() / 2);
        QTest::mouseClick(grid->header()->viewport(), Qt::LeftButton, {}, centre);
        Settle();
    }
    SaveScreen(folder, QStringLiteral("register-sorted") + suffix);

    // A wrong tax code: the main window is taken while the message is on screen, field in red.
    auto* taxCode = window.operatorRegister()->findChild<QLineEdit*>(QStringLiteral("tocf"));
    taxCode->setText(QStringLiteral("RSSMRA85T10A562X"));
    dialogs.onMessage = [&](const MessageRequest&) {
        Settle();
        SaveScreen(folder, QStringLiteral("register-error") + suffix);
    };
    CheckTaxCodeField(ctx, taxCode);
    dialogs.onMessage = {};
    taxCode->setText(QStringLiteral("RSSMRA85T10A562S"));

    // A search: on a running list search service when KIVO_SCREENSHOT_SERVICE names one (host:port),
    // otherwise on prepared answers. Then the detail of the first hit, "Annulla" back to the
    // outcome window, and the outcome report's preview.
    FakeSoapServer prepared;
    prepared.setDefaultAnswer(PreparedAnswer{200, "application/soap+xml; charset=utf-8",
                                             IndexAnswer(IndexElement("MAKHTAB AL-KHIDAMAT/AL KIFAH", "USA", "404") +
                                                         IndexElement("MAKTAB AL-KHIDAMAT", "UE", "EU.27.28") +
                                                         IndexElement("MAKTAB AL-KHIDAMAT", "TALEB", "QDe.012") + ListDateElements())});
    const QString service = qEnvironmentVariable("KIVO_SCREENSHOT_SERVICE");
    ctx.service.host = service.isEmpty() ? prepared.hostAndPort() : service;
    operators->findChild<QLineEdit*>(QStringLiteral("NomeRic"))->setText(
        qEnvironmentVariable("KIVO_SCREENSHOT_NAME", QStringLiteral("MAKTAB AL KHIDAMAT")));
    operators->findChild<QPushButton*>(QStringLiteral("Cerca"))->click();
    Settle();
    SaveScreen(folder, QStringLiteral("outcome") + suffix);
    if (auto* outcome = window.findChild<FEsito*>()) {
        prepared.answerNext({.body = DetailAnswer({{"HNOMINATIVO", "XMAKHTAB AL-KHIDAMAT/AL KIFAH"},
                                                   {"HALIAS", "XAL KIFAH", "XMAKTAB AL-KHIDAMAT"},
                                                   {"HINDIRIZZO", "XPESHAWAR, PAKISTAN"}})});
        // The hit chosen on a running service: the one of KIVO_SCREENSHOT_HIT (a list id), if shown.
        const QString hit = qEnvironmentVariable("KIVO_SCREENSHOT_HIT");
        for (int row = 0; !hit.isEmpty() && row < outcome->LVEsito->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = outcome->LVEsito->topLevelItem(row);
            if (item->text(ColumnCaptioned(outcome->LVEsito, QStringLiteral("Id"))) == hit) {
                outcome->LVEsito->setCurrentItem(item);
                break;
            }
        }
        if (hit.isEmpty())
            outcome->LVEsito->setCurrentItem(outcome->LVEsito->topLevelItem(0));
        outcome->OpenSelectedDetail();
        Settle();
        SaveScreen(folder, QStringLiteral("detail") + suffix);
        window.toolbarButton(QStringLiteral("ANN"))->trigger();
        Settle();
        SaveScreen(folder, QStringLiteral("outcome-after-annulla") + suffix);
        outcome->CmAnteprima->click();
        QTest::qWait(1500);  // the pages are rendered in the background
        Settle();
        SaveTopLevel(QStringLiteral("AnteprimaStampa"), folder, QStringLiteral("preview") + suffix);
        outcome->Command3->click();
        Settle();
    }
    for (const QString& text : dialogs.texts())
        qInfo("message: %s", qPrintable(text));

    // Operators imported from ZARVA through the menu: the register lists them beside the others.
    SiblingFiles siblings(dir.windowsDir());
    ZarvaData zarva{.types = {{"05", "Banca"}, {"30", "Professionista"}}};
    for (const auto& op : kZarvaOperators)
        zarva.operators.push_back({.code = op[0], .name = op[1], .vat = op[2], .taxCode = op[2], .town = op[3], .province = op[4], .type = op[5]});
    siblings.addZarva(zarva);
    window.menuItem(QStringLiteral("OPEZARVA"))->trigger();
    Settle();
    SaveScreen(folder, QStringLiteral("register-zarva-import") + suffix);
    for (const QString& text : dialogs.texts())
        qInfo("message: %s", qPrintable(text));

    // The decision history of a few weeks, from the Funzioni menu.
    AddSampleDecisions(ctx.app.Connection);
    window.menuItem(QStringLiteral("STORICO"))->trigger();
    Settle();
    SaveScreen(folder, QStringLiteral("history") + suffix);

    FSiti sites(ctx, &window);
    sites.show();
    Settle();
    SaveScreen(folder, QStringLiteral("sites") + suffix);
    FVer version(ctx, &window);
    version.show();
    Settle();
    SaveScreen(folder, QStringLiteral("version") + suffix);
    version.hide();

    dir.copyResource(QStringLiteral("help"));
    ctx.helpFile = ctx.programPath(QStringLiteral("help/index.html"));
    window.menuItem(QStringLiteral("helpDoc"))->trigger();
    Settle();
    SaveTopLevel(QStringLiteral("GuidaInLinea"), folder, QStringLiteral("help") + suffix);
    return 0;
}
