#pragma once
// The notice across the top of the main window when re-screenings after a list change found new
// hits that nobody decided yet: what and how many, a button to the "Nuovi riscontri" window, and a
// button to put it away for this session. It is not a message box: it asks nothing, and it stays
// in sight (the status bar is hidden on small screens) until the user opens the list or hides it.

#include "startup/AppContext.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

class NewHitsNotice : public QFrame {
    Q_OBJECT
public:
    explicit NewHitsNotice(QWidget* parent = nullptr);

    // Looks at the database: shown with the count and the list update when there are undecided new
    // hits, hidden when there are none. A database that cannot be read is said, never taken for none.
    void check(const Database& db);

    QLabel* text = nullptr;
    QPushButton* open = nullptr;
    QToolButton* dismiss = nullptr;

signals:
    void openRequested();

private:
    void showText(const QString& message, bool failure);
};
