#pragma once
// What the screenshot programs share: the output folder and the screen size in the file names,
// events let through until the windows are drawn, the whole screen saved as the user sees it.

#include <QString>

struct ScreenshotPlace {
    QString folder;  // the first argument, or the current folder; made when missing
    QString suffix;  // "-<width>x<height>" of the primary screen
};
ScreenshotPlace ScreenshotPlaceFromArguments(int argc, char** argv);

// A few rounds of events with short waits: windows shown, laid out and painted.
void Settle();

// The whole primary screen, window manager's frames included, as <folder>/<name>.png; the path is printed.
void SaveScreen(const QString& folder, const QString& name);
