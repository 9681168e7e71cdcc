#pragma once
// kivo-verifica as a night job starts it: the executable copied into the fixture's temporary
// program directory, started with the fake list service of the fixture (or another one named in
// the settings), its exit code and what it wrote on standard output and error.

#include "MassaFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <functional>

// Waits (up to a minute) until `ready` holds, letting the fake service answer meanwhile.
inline bool WaitFor(const std::function<bool()>& ready)
{
    for (int i = 0; i < 600; ++i) {
        if (ready())
            return true;
        QThread::msleep(100);
    }
    return false;
}

class Verifica : public MassaFixture {
protected:
    Verifica()
    {
        program.writeIni(QStringLiteral("[opzioni]\n[servizio]\nHost=") + server.hostAndPort() + u'\n');
        const QString target = program.filePath(QStringLiteral("kivo-verifica"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(KIVO_VERIFICA_EXECUTABLE), target));
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
    }

    int run(const QStringList& arguments)
    {
        QProcess process;
        start(process, arguments);
        return finish(process);
    }

    void start(QProcess& process, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("WINDIR"), program.windowsDir());
        env.remove(QStringLiteral("KIVO_UNATTENDED"));  // it must never wait for a dialog by itself
        process.setProcessEnvironment(env);
        process.start(program.filePath(QStringLiteral("kivo-verifica")), arguments);
        EXPECT_TRUE(process.waitForStarted());
    }

    int finish(QProcess& process)
    {
        EXPECT_TRUE(process.waitForFinished(120000));
        out = QString::fromLocal8Bit(process.readAllStandardOutput());
        err = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::CrashExit ? -1 : process.exitCode();
    }

    // A spreadsheet of `count` names, each one distinct; its path.
    QString sheetOf(int count)
    {
        QByteArray csv = "Nome\r\n";
        for (int i = 1; i <= count; ++i)
            csv += "CLIENTE NUMERO " + QByteArray::number(i) + "\r\n";
        program.writeFile(QStringLiteral("nomi.csv"), csv);
        return program.filePath(QStringLiteral("nomi.csv"));
    }

    QStringList leftovers() const { return QDir(program.path()).entryList({QStringLiteral("*.part")}, QDir::Files); }

    QString out;
    QString err;
};

