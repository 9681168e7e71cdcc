#pragma once
// How the child windows reach one another. The operator register, the outcome and detail windows and
// the standard batch ask for the next window here; the main window's side (src/ui) carries it out.
// So no window library includes or links another: they all depend on this interface only, one layer
// below them. The context holds it while a main window is open; without one (tests of a single
// window, the standard batch before its frame exists) it is null and a window stands on its own.

class QString;
class QWidget;

class WindowNavigation {
public:
    virtual ~WindowNavigation() = default;

    // Shows `window` maximised in front as the child window `key` ("FOPC", "FESITO", "FDETT") and
    // sets the toolbar for it. The window is deleted when it closes.
    virtual void showChild(QWidget* window, const QString& key) = 0;

    // The register's search: the outcome window of the run just made, with the searched text.
    virtual void showOutcome(const QString& searchedText) = 0;

    // The child window `key` has been closed: the window one step back comes to the front (after the
    // detail window the one it was opened from, the outcome or the new hits; the operator register
    // after the outcome window, opened when it is not), with its toolbar.
    virtual void stepBack(const QString& fromKey) = 0;
};
