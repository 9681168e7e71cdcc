/*
 * Picks the screenshot folder and a screen-size suffix, lets events run until windows paint, and
 * saves a grab of the whole primary screen.
 */
#include "support/ScreenshotFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

ScreenshotPlace ScreenshotPlaceFromArguments(int argc, char** argv)
{
    ScreenshotPlace place;
    place.folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(place.folder);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // For example, a 1920 by 1080 screen gives "-1920x1080".
    place.suffix = QStringLiteral("-%1x%2").arg(screen.width()).arg(screen.height());
    return place;
}

void Settle()
{
    // Five rounds of about 40 ms each, roughly 200 ms in all.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents();
        QTest::qWait(40);
    }
}

void SaveScreen(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // Window id 0 grabs the whole desktop rather than one widget.
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    qInfo("%s", qPrintable(path));
}
