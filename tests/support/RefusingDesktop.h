#pragma once
// A desktop with no program for the given schemes: QDesktopServices::openUrl answers false for them,
// as it does on a system without a PDF viewer, browser or mail program.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>

class RefusingDesktop : public QObject {
public:
    explicit RefusingDesktop(const QStringList& schemes) : schemes_(schemes)
    {
        // A handler without the named slot: the call fails, so openUrl reports failure.
        for (const QString& scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "noProgramForThis");
    }
    ~RefusingDesktop() override
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
    }

private:
    QStringList schemes_;
};
