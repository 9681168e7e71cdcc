#pragma once
// Stands in for the desktop's browser and mail program (and file viewer, when asked for the "file"
// scheme): records every address handed to them.

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <QStringList>

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(const QStringList& schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")})
        : schemes_(schemes)
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlRecorder() override
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(QUrl::FullyEncoded); }

private:
    QStringList schemes_;
};
