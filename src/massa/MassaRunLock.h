#pragma once
// One mass verification at a time per program directory: two runs would write one log
// (VERIFICA_DI_MASSA.LOG is rewritten at every start) and mix what each reports.
//
// The lock is VERIFICA_DI_MASSA.LOCK in the program directory, held with flock() for the whole run.
// The system drops that lock when the holding process ends in any way (also SIGKILL or a crash),
// so a run that died never blocks the next one; the file itself stays and is reused. While held it
// names the holder (process, host, start) for the refusal message, and lists the temporary files
// the run is writing: a run that takes the lock after a killed one removes those it left behind.

#include <QString>

class MassaRunLock {
public:
    // Tries to take the lock; never waits.
    explicit MassaRunLock(const QString& programDir);
    ~MassaRunLock();
    MassaRunLock(const MassaRunLock&) = delete;
    MassaRunLock& operator=(const MassaRunLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Not held because another run holds it (otherwise the lock file could not be opened).
    bool otherRun() const { return otherRun_; }
    // Not held: who holds it, as the lock file says ("processo 1234 su host, dal dd/MM/yyyy HH:mm:ss"),
    // or why the lock file could not be used.
    QString holder() const { return holder_; }
    QString path() const { return path_; }

    // Records a temporary file of this run, to be removed by the next run if this one is killed.
    void noteTemporary(const QString& path);

private:
    void removeLeftovers(const QByteArray& previous);
    void writeHolder();

    QString path_;
    int fd_ = -1;
    bool otherRun_ = false;
    QString holder_;
};

// The message shown when the lock is not held.
QString MassaBusyMessage(const MassaRunLock& lock);
