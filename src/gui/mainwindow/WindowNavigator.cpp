#include "gui/mainwindow/WindowNavigator.h"

#include "gui/mainwindow/MainWindowFA.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>

namespace {

const char* const kKeyProperty = "kivoWindowKey";
const QString kRegister = QStringLiteral("FOPC");
const QString kOutcome = QStringLiteral("FESITO");
const QString kDetail = QStringLiteral("FDETT");
const QString kNewHits = QStringLiteral("FNUOVI");

}  // namespace

QString ChildWindowKey(const QWidget* window) {
    return window ? window->property(kKeyProperty).toString() : QString();
}

WindowNavigator::WindowNavigator(AppContext& ctx, FA& frame, QMdiArea* area, OutcomeOpener openOutcome)
    : QObject(&frame), ctx_(ctx), frame_(frame), area_(area), openOutcome_(std::move(openOutcome)) {
    ctx_.navigation = this;
    // Whatever brings a window to the front (a step back, a window closing, a click) keeps it
    // maximised and sets the toolbar for it.
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* frame) { frontChanged(frame); });
}

WindowNavigator::~WindowNavigator() {
    if (ctx_.navigation == this)
        ctx_.navigation = nullptr;
}

void WindowNavigator::showChild(QWidget* window, const QString& key) {
    window->setProperty(kKeyProperty, key);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        bringToFront(frame);
        return;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    // No title bar and no control box: the child windows are closed by their own buttons, and a
    // maximised window without a frame is all the main window's area.
    QMdiSubWindow* frame = area_->addSubWindow(window, Qt::SubWindow | Qt::FramelessWindowHint);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setSystemMenu(nullptr);
    // A window that closes itself takes its frame along, so that no empty frame stays behind.
    connect(window, &QObject::destroyed, frame, &QObject::deleteLater);
    frame_.keepRoomFor(window);
    bringToFront(frame);
    // A new window starts on its first field (its focus proxy); one brought back keeps its own.
    window->setFocus();
}

void WindowNavigator::showOutcome(const QString& searchedText) {
    openOutcome_(ctx_, searchedText);
}

void WindowNavigator::stepBack(const QString& fromKey) {
    if (fromKey == kDetail) {
        if (QMdiSubWindow* opener = latestOpenFrame({kOutcome, kNewHits})) {
            bringToFront(opener);
            return;
        }
    }
    if (fromKey == kDetail || fromKey == kOutcome) {
        if (QMdiSubWindow* operators = openFrame(kRegister))
            bringToFront(operators);
        else
            frame_.openOperatorRegister();
        return;
    }
    // Any other window goes back to the one that was in front before it.
    const QList<QMdiSubWindow*> history = area_->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto frame = history.rbegin(); frame != history.rend(); ++frame) {
        if (isOpen(*frame)) {
            bringToFront(*frame);
            return;
        }
    }
}

void WindowNavigator::closeAndStepBack(const QString& key) {
    QMdiSubWindow* frame = openFrame(key);
    if (!frame)
        return;
    frame->close();
    stepBack(key);
}

QMdiSubWindow* WindowNavigator::openFrame(const QString& key) const {
    for (QMdiSubWindow* frame : area_->subWindowList()) {
        if (isOpen(frame) && ChildWindowKey(frame->widget()) == key)
            return frame;
    }
    return nullptr;
}

QMdiSubWindow* WindowNavigator::latestOpenFrame(const QStringList& keys) const {
    const QList<QMdiSubWindow*> history = area_->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto frame = history.rbegin(); frame != history.rend(); ++frame) {
        if (isOpen(*frame) && keys.contains(ChildWindowKey((*frame)->widget())))
            return *frame;
    }
    return nullptr;
}

bool WindowNavigator::isOpen(const QMdiSubWindow* frame) {
    // A window already closed waits only for its deletion: it is not open.
    return frame->widget() && frame->widget()->isVisibleTo(frame) && !frame->isHidden();
}

void WindowNavigator::bringToFront(QMdiSubWindow* frame) {
    frame->showMaximized();
    area_->setActiveSubWindow(frame);
    // Activation waits for the main window to be active; the toolbar must not.
    frontChanged(frame);
}

void WindowNavigator::frontChanged(QMdiSubWindow* frame) {
    if (!frame || !frame->widget())
        return;  // the area lost the focus to a dialog: the window in front is the same
    if (!frame->isMaximized())
        frame->showMaximized();
    frame_.setToolbarFor(ChildWindowKey(frame->widget()));
    frame_.showFrontWindowTitle(frame->widget()->windowTitle());
}
