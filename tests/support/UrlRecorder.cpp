/*
 * Registers itself as the desktop handler for each given scheme. QDesktopServices::openUrl then
 * calls the open slot, which appends the URL, and the destructor unregisters the schemes.
 */
#include "support/UrlRecorder.h"

#include <QDesktopServices>

UrlRecorder::UrlRecorder(const QStringList& schemes) : schemes_(schemes)
{
    for (const QString& scheme : schemes_)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlRecorder::~UrlRecorder()
{
    for (const QString& scheme : schemes_)
        QDesktopServices::unsetUrlHandler(scheme);
}

QStringList UrlRecorder::addresses() const
{
    QStringList addresses;
    for (const QUrl& url : urls)
        addresses << url.toString(QUrl::FullyEncoded);
    return addresses;
}

QStringList UrlRecorder::localFiles() const
{
    QStringList files;
    for (const QUrl& url : urls)
        files << url.toLocalFile();
    return files;
}
