/*
 * Sizes a window to its design size, capped at nine tenths of the screen's free area, and centres
 * it there.
 */
#include "gui/widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void FitToScreen(QWidget* window, const QSize& design)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(design);
        return;
    }
    const QRect free = screen->availableGeometry();
    // The cap applies to each dimension on its own: 800 x 642 on a 1024 x 600 free area becomes
    // 800 x 540.
    const QSize size = design.boundedTo(free.size() * 0.9);
    window->resize(size);
    window->move(free.center() - QPoint(size.width() / 2, size.height() / 2));
}
