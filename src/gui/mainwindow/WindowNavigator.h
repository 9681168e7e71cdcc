#pragma once
// The main window's side of the window navigation: the child windows live in its area, always
// maximised and without a title bar of their own, and the one in front decides the toolbar.
// Stepping back brings forward the window the closed one was opened from.

#include "startup/AppContext.h"
#include "startup/WindowNavigation.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class FA;
class QMdiArea;
class QMdiSubWindow;

class WindowNavigator : public QObject, public WindowNavigation {
public:
    // Installs itself as the context's navigation until it is destroyed.
    using OutcomeOpener = std::function<void(AppContext&, const QString& searchedText)>;
    WindowNavigator(AppContext& ctx, FA& frame, QMdiArea* area, OutcomeOpener openOutcome);
    ~WindowNavigator() override;

    void showChild(QWidget* window, const QString& key) override;
    void showOutcome(const QString& searchedText) override;
    void stepBack(const QString& fromKey) override;

    // Closes the open child window with the key (the toolbar's "Annulla") and steps back from it.
    void closeAndStepBack(const QString& key);
    // The frame of the open child window with the key; null when none is open.
    QMdiSubWindow* openFrame(const QString& key) const;
    // Of the open child windows with one of the keys, the one in front last; null when none is open.
    QMdiSubWindow* latestOpenFrame(const QStringList& keys) const;

private:
    static bool isOpen(const QMdiSubWindow* frame);
    void bringToFront(QMdiSubWindow* frame);
    void frontChanged(QMdiSubWindow* frame);

    AppContext& ctx_;
    FA& frame_;
    QMdiArea* area_;
    OutcomeOpener openOutcome_;
};

// The key of a child window, as given to showChild; empty for the welcome window.
QString ChildWindowKey(const QWidget* window);
