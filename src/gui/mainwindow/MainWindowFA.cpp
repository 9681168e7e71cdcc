/*
 * FA is the multiple-document frame. Its central area stacks the new-hits notice over the MDI
 * area, and WindowNavigator shows and closes the child windows. Toolbar actions are keyed by short
 * codes and dispatched in buttonClick, while menu items open windows made by MainWindowParts. At
 * start the constructor builds everything; load places the frame, checks the service, disables the
 * toolbar and shows the welcome window. Entering there opens the operator register, which lists
 * operators and checks for new hits once. Each key passed to setToolbarFor decides which toolbar
 * buttons are on.
 */
#include "gui/mainwindow/MainWindowFA.h"

#include "gui/mainwindow/HelpWindow.h"
#include "gui/mainwindow/InformationWindows.h"
#include "gui/mainwindow/NewHitsNotice.h"
#include "gui/mainwindow/ServiceStatusBar.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/mainwindow/WindowNavigator.h"
#include "gui/widgets/Icons.h"
#include "platform/KivoError.h"
#include "siblings/OperatorImport.h"
#include "startup/UserPlaces.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Design size of the main window, frame included: 14535 x 10185 twips at 15 twips a pixel.
constexpr QSize kDesignSize(14535 / 15, 10185 / 15);

// The base title; showFrontWindowTitle appends the front child's caption in brackets.
const QString kCaption = QStringLiteral("KIVO V1.0 - Ricerca in Black List Ue/Usa");

struct ToolbarButton {
    const char* key;
    const char* caption;
    const char* tooltip;
    bool separatorBefore;
};
// Array order is toolbar order. Each key serves as the icon key, the object name and the buttons_
// lookup, and a null tooltip becomes an empty one.
const ToolbarButton kToolbarButtons[] = {
    {"ADD", "  Aggiungi      ", "Aggiungi all'archivio ", false},
    {"ELI", "Elimina", nullptr, false},
    {"HEL", "Help", "Documentazione Programma e Normativa", true},
    {"ANN", "Annulla", "Annulla l'ultima oeprazione", true},
    {"ESC", "Esci", nullptr, true},
};

}  // namespace

FA::FA(AppContext& ctx, MainWindowParts parts, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), parts_(std::move(parts))
{
    setObjectName(QStringLiteral("FA"));
    setWindowTitle(kCaption);
    setWindowIcon(KivoIcon(QStringLiteral("logo")));
    setCentralWidget(buildCentralArea());
    // The navigator needs area_, so it is created after buildCentralArea.
    navigator_ = new WindowNavigator(ctx_, *this, area_, parts_.outcome);
    buildToolbar();
    buildMenus();
    // Its parent is the status bar, which is how load finds it with findChild.
    new ServiceStatusBar(ctx_.service, ReadListAgeLimit(ctx_.iniPath), statusBar());
}

FA::~FA()
{
    // The child windows close after this point: none of them may reach a half-destroyed main window.
    delete navigator_;
}

QWidget* FA::buildCentralArea()
{
    auto* central = new QWidget;
    area_ = new QMdiArea(central);
    area_->setObjectName(QStringLiteral("MDIArea"));
    area_->setBackground(QColor(0x9a, 0xa7, 0xb8));
    newHitsNotice_ = new NewHitsNotice(central);
    // Clicking the notice opens the same new-hits window as the "Nuovi riscontri" menu item.
    connect(newHitsNotice_, &NewHitsNotice::openRequested, this, [this] { parts_.newHits(ctx_); });
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(newHitsNotice_);
    layout->addWidget(area_, 1);
    return central;
}

void FA::buildToolbar()
{
    TB2 = addToolBar(QStringLiteral("TB2"));
    TB2->setObjectName(QStringLiteral("TB2"));
    TB2->setMovable(false);
    TB2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    TB2->setIconSize(QSize(28, 28));
    for (const ToolbarButton& button : kToolbarButtons) {
        if (button.separatorBefore)
            TB2->addSeparator();
        const QString key = QLatin1String(button.key);
        QAction* action = TB2->addAction(KivoIcon(key), QString::fromUtf8(button.caption));
        action->setObjectName(key);
        // An empty tooltip keeps Qt from showing the caption as one.
        action->setToolTip(button.tooltip ? QString::fromUtf8(button.tooltip) : QString());
        // The key is copied into the lambda; the action's tooltip and caption play no part in
        // dispatch.
        connect(action, &QAction::triggered, this, [this, key] { buttonClick(key); });
        buttons_.insert(key, action);
    }
}

QAction* FA::addMenuItem(QMenu* menu, const QString& name, const QString& caption)
{
    // Captions here join text and icon key as in "Storico valutazioni|#k16"; the two parts give
    // the item's icon and text.
    const MenuCaption parts = SplitMenuCaption(caption);
    QAction* action = menu->addAction(KivoIcon(parts.iconKey), parts.text);
    action->setObjectName(name);
    // Menu and bar items share menuItems_, keyed by object name.
    menuItems_.insert(name, action);
    return action;
}

QAction* FA::addBarItem(const QString& name, const QString& caption)
{
    QAction* action = menuBar()->addAction(caption);
    action->setObjectName(name);
    menuItems_.insert(name, action);
    return action;
}

void FA::buildMenus()
{
    QMenuBar* bar = menuBar();
    addBarItem(QStringLiteral("Vuoto"), QStringLiteral("O"));

    QMenu* functions = bar->addMenu(QStringLiteral("Funzioni"));
    functions->setObjectName(QStringLiteral("mnuFunzioniFunzioni"));
    const std::pair<const char*, Sibling> imports[] = {
        {"OPEZARVA", Sibling::ZARVA}, {"OPEMOVIK", Sibling::MOVIK}, {"OPELUTERA", Sibling::LUTERA}};
    for (const auto& [name, sibling] : imports) {
        const QString item = QLatin1String(name);
        // For example, item.mid(3) turns "OPEZARVA" into "ZARVA". After an import the register is
        // refreshed through the callback.
        connect(addMenuItem(functions, item, QStringLiteral("Carica Operatori da %1|#k14").arg(item.mid(3))),
                &QAction::triggered, this, [this, sibling = sibling] { ImportOperators(ctx_, sibling, [this] { refreshRegister(); }); });
    }
    connect(addMenuItem(functions, QStringLiteral("MASSA"), QStringLiteral("Verifica di MASSA anagrafiche|#k3")),
            &QAction::triggered, this, [this] { showModal(parts_.massVerification(ctx_, this)); });
    connect(addMenuItem(functions, QStringLiteral("STORICO"), QStringLiteral("Storico valutazioni|#k16")),
            &QAction::triggered, this, [this] { parts_.decisionHistory(ctx_); });
    connect(addMenuItem(functions, QStringLiteral("NUOVI"), QStringLiteral("Nuovi riscontri|#newhits")),
            &QAction::triggered, this, [this] { parts_.newHits(ctx_); });

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelpHelp"));
    connect(addMenuItem(help, QStringLiteral("helpDoc"), QStringLiteral("Documentazione|#k15")), &QAction::triggered, this,
            [this] { OpenHelp(ctx_, this); });
    // Both items open FVer, which shows the contacts together with the version.
    for (const char* name : {"CONTATTI", "VERSIONE"}) {
        const QString caption = QLatin1String(name) == QLatin1String("CONTATTI") ? QStringLiteral("Contatti|#k6") : QStringLiteral("Versione|#k12");
        connect(addMenuItem(help, QLatin1String(name), caption), &QAction::triggered, this, [this] { showModal(new FVer(ctx_, this)); });
    }

    connect(addBarItem(QStringLiteral("SITIU"), QStringLiteral("Siti Ufficiali Liste Antiterrorismo")), &QAction::triggered, this,
            [this] { showModal(new FSiti(ctx_, this)); });
    QAction* exit = addBarItem(QStringLiteral("ESCI"), QStringLiteral("Esci"));
    connect(exit, &QAction::triggered, this, &FA::endProgram);
}

void FA::load()
{
    placeOnScreen();
    // The status bar made in the constructor checks the service before the welcome window shows.
    statusBar()->findChild<ServiceStatusBar*>()->checkNow();
    // Every toolbar button starts off; setToolbarFor turns them on once a child window with a key
    // comes to the front.
    for (QAction* button : std::as_const(buttons_))
        button->setEnabled(false);
    showWelcome();
}

void FA::placeOnScreen()
{
    const QRect screen = this->screen()->availableGeometry();
    // On a screen smaller than the design size the child windows need every row: the status bar
    // would push the frame off the screen (the lists' dates stay on the outcome report and its window).
    if (kDesignSize.width() > screen.width() || kDesignSize.height() > screen.height())
        statusBar()->hide();
    // Where the user left it (Qt brings a place back onto the screen when the screens changed);
    // the first time, the whole screen: the lists and the detail lines want every row they can get.
    const QByteArray place = RememberedWindowPlace(objectName());
    // When no place is saved, or the saved one cannot be restored, the frame is maximised.
    if (!place.isEmpty() && restoreGeometry(place))
        return;
    showMaximized();
}

void FA::rememberPlace()
{
    RememberWindowPlace(objectName(), saveGeometry());
}

void FA::closeEvent(QCloseEvent* event)
{
    // The place is saved before the base close handling runs.
    rememberPlace();
    QMainWindow::closeEvent(event);
}

void FA::keepRoomFor(QWidget* child)
{
    // The minimum only grows, so a smaller child never shrinks the room kept for a larger one.
    area_->setMinimumSize(area_->minimumSize().expandedTo(child->minimumSizeHint()));
}

void FA::showWelcome()
{
    auto* welcome = new FINI(ctx_);
    // The welcome window closes itself by object name before the register opens.
    connect(welcome, &FINI::entered, this, [this, welcome] {
        closeChildNamed(welcome->objectName());
        openOperatorRegister();
    });
    navigator_->showChild(welcome, QString());
}

void FA::openOperatorRegister()
{
    // The register is given endProgram as its callback.
    registerWindow_ = parts_.operatorRegister(ctx_, [this] { endProgram(); });
    register_ = registerWindow_.window;
    navigator_->showChild(register_, QStringLiteral("FOPC"));
    // The list is filled after the window is shown; new hits are checked only on the first
    // opening.
    refreshRegister();
    checkNewHitsOnce();
}

void FA::checkNewHitsOnce()
{
    if (newHitsChecked_)
        return;
    newHitsChecked_ = true;
    newHitsNotice_->check(ctx_.app.Connection);
}

void FA::refreshRegister()
{
    if (!register_)
        return;  // not open yet: it lists the operators when it opens
    try {
        // List errors are reported under the register window's title.
        registerWindow_.list();
    } catch (const KivoError& error) {
        ctx_.dialogs->inform(QStringLiteral("Errore num. %1 %2").arg(error.number).arg(error.description),
                             register_->windowTitle(), MessageIcon::Critical);
    }
}

// Everything is enabled first. Then ADD and ELI go off for every key but FOPC, since they act on
// registerWindow_ alone.
void FA::ImpostaTB2(const QString& key)
{
    for (QAction* button : std::as_const(buttons_))
        button->setEnabled(true);
    if (key != QLatin1String("FOPC")) {
        buttons_.value(QStringLiteral("ADD"))->setEnabled(false);
        buttons_.value(QStringLiteral("ELI"))->setEnabled(false);
    }
}

void FA::showFrontWindowTitle(const QString& childTitle)
{
    // A maximised child adds its caption in brackets, as multiple-document frames do.
    setWindowTitle(kCaption + QStringLiteral(" - [") + childTitle + u']');
}

void FA::setToolbarFor(const QString& key)
{
    // An empty key means no child window is in front, so all toolbar buttons are disabled.
    if (key.isEmpty()) {
        for (QAction* button : std::as_const(buttons_))
            button->setEnabled(false);
        return;
    }
    // The key is stored as the current window, which the ANN button reads.
    setCurrentWindow(key);
    ImpostaTB2(key);
}

void FA::buttonClick(const QString& key)
{
    // ADD and ELI do nothing while the register is not open. Only ELI's errors are caught and
    // reported, under "Elimina".
    if (key == QLatin1String("ADD") && register_) {
        registerWindow_.add();
    } else if (key == QLatin1String("ELI") && register_) {
        try {
            registerWindow_.remove();
        } catch (const KivoError& error) {
            ctx_.dialogs->inform(QStringLiteral("Errore num. %1 %2").arg(error.number).arg(error.description),
                                 QStringLiteral("Elimina"), MessageIcon::Critical);
        }
    } else if (key == QLatin1String("HEL")) {
        OpenHelp(ctx_, this);
    } else if (key == QLatin1String("ANN")) {
        // One step back: the detail window gives way to the window it was opened from, the outcome
        // window and the new hits to the window before them.
        // A copy: closing the window brings another to the front, which changes currentWindow_.
        const QString closing = currentWindow_;
        // ANN acts only on these three windows; with any other window in front it does nothing.
        if (closing == QLatin1String("FESITO") || closing == QLatin1String("FDETT") || closing == QLatin1String("FNUOVI"))
            navigator_->closeAndStepBack(closing);
    } else if (key == QLatin1String("ESC")) {
        askAndEnd();
    }
}

void FA::closeChildNamed(const QString& objectName)
{
    // Object names match case-insensitively, and every matching window is closed.
    for (QMdiSubWindow* frame : area_->subWindowList()) {
        if (frame->widget() && frame->widget()->objectName().compare(objectName, Qt::CaseInsensitive) == 0)
            frame->close();
    }
}

void FA::askAndEnd()
{
    MessageRequest question;
    question.text = QStringLiteral("           Vuoi uscire dal programma?         ");
    question.title = QStringLiteral("Termine programma");
    question.buttons = MessageButtons::YesNo;
    // Defaulting to No means Enter alone does not end the program.
    question.defaultButton = MessageAnswer::No;
    if (ctx_.dialogs->message(question) == MessageAnswer::Yes)
        endProgram();
}

void FA::endProgram()
{
    // The program may end at once, without closing this window: its place is kept first.
    rememberPlace();
    // A program-end hook in the context takes precedence; otherwise QCoreApplication::exit(0) ends
    // the event loop.
    if (ctx_.endProgram) {
        ctx_.endProgram(0);
        return;
    }
    QCoreApplication::exit(0);
}

void FA::showModal(QDialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // exec blocks until the dialog closes, and the dialog is then deleted, so callers pass a new
    // dialog and keep no pointer to it.
    dialog->exec();
}
