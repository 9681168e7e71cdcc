#pragma once
// A window opened at its design size on whatever screen it lands on.

#include <QSize>

class QWidget;

// The design size, or nine tenths of the screen's free area when that is smaller (a 1024 x 600
// screen has no room for 642 pixels of height), centred on that area.
void FitToScreen(QWidget* window, const QSize& design);
