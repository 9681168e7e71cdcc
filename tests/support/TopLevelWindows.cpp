#include "support/TopLevelWindows.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

void DeleteTopLevelWindows() {
    // Deleting one window may delete others of the list: each is looked at through a guard.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!widget->parentWidget())
            windows << widget;
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}
