#pragma once
// Stands in for the desktop's handlers of the given schemes (browser, mail program, file viewer):
// records every address handed to them instead of starting a program.

#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(const QStringList& schemes = {QStringLiteral("http"), QStringLiteral("https"),
                                                       QStringLiteral("mailto")});
    ~UrlRecorder() override;

    QList<QUrl> urls;  // in the order they were opened

    QStringList addresses() const;   // the addresses, fully encoded
    QStringList localFiles() const;  // the files of "file" addresses

public slots:
    void open(const QUrl& url) { urls << url; }

private:
    QStringList schemes_;
};
