#pragma once
// FA, the main window: the area of the child windows, the toolbar TB2 and the menus.

#include "gui/mainwindow/MainWindowParts.h"
#include "startup/AppContext.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QMdiArea;
class QToolBar;

class NewHitsNotice;
class WindowNavigator;

class FA : public QMainWindow {
    Q_OBJECT
public:
    FA(AppContext& ctx, MainWindowParts parts, QWidget* parent = nullptr);
    ~FA() override;

    // Window load: the place where the user left the window (the whole screen the first time),
    // every toolbar button disabled, the welcome window in front.
    void load();

    QMdiArea* mdiArea() { return area_; }
    // "FOPC", "FESITO" or "FDETT": the child window that came to the front last; read by "Annulla".
    void setCurrentWindow(const QString& key) { currentWindow_ = key; }
    QString currentWindow() const { return currentWindow_; }
    // Enables every toolbar button, then disables "ADD" and "ELI" unless the key is "FOPC".
    void ImpostaTB2(const QString& key);
    // The toolbar for the child window `key` in front; every button disabled for the welcome window (no key).
    void setToolbarFor(const QString& key);
    // The caption of the child window in front, after the main window's own.
    void showFrontWindowTitle(const QString& childTitle);
    // The main window never shrinks below what the child window needs, so none is cut off.
    void keepRoomFor(QWidget* child);

    // The toolbar button with the key ("ADD", "ELI", "HEL", "ANN", "ESC"), the menu item with the
    // control name ("OPEZARVA", "helpDoc", "ESCI", ...); null when there is none.
    QAction* toolbarButton(const QString& key) const { return buttons_.value(key); }
    QAction* menuItem(const QString& name) const { return menuItems_.value(name); }
    QToolBar* toolbar() const { return TB2; }
    // The notice of new hits not yet decided, shown over the child windows when there are some.
    NewHitsNotice* newHitsNotice() const { return newHitsNotice_; }
    // The operator register (an FOPC), null until it is opened.
    QWidget* operatorRegister() const { return register_; }

    // "Entra" of the welcome window: the operator register comes to the front.
    void openOperatorRegister();
    // The register's Lista, when the register is open; an error is shown, not thrown.
    void refreshRegister();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void placeOnScreen();
    // Keeps the window's size and place for the next start.
    void rememberPlace();
    void buildMenus();
    QWidget* buildCentralArea();
    // Once, when the register first opens: the database is open and the welcome window gone.
    void checkNewHitsOnce();
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption);
    QAction* addBarItem(const QString& name, const QString& caption);
    void buttonClick(const QString& key);
    void showWelcome();
    void closeChildNamed(const QString& objectName);
    void askAndEnd();
    void endProgram();
    void showModal(QDialog* dialog);

    AppContext& ctx_;
    QMdiArea* area_ = nullptr;
    NewHitsNotice* newHitsNotice_ = nullptr;
    bool newHitsChecked_ = false;
    WindowNavigator* navigator_ = nullptr;
    QToolBar* TB2 = nullptr;
    QHash<QString, QAction*> buttons_;
    QHash<QString, QAction*> menuItems_;
    QString currentWindow_;
    MainWindowParts parts_;
    OperatorRegisterWindow registerWindow_;
    QPointer<QWidget> register_;
};
