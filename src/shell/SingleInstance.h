#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One instance per user: a lock file in the runtime folder says whether one runs, and a local
// socket beside it lets a second start wake the first one's window.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // runtimeFolder: where the lock and the socket live ($XDG_RUNTIME_DIR by default).
    explicit SingleInstance(const QString &runtimeFolder, QObject *parent = nullptr);

    // Takes the lock when it is free; true when another live instance holds it.
    bool AnotherInstanceRuns();

    // The instance holding the lock accepts wake-ups from later starts.
    void ListenForWakeUps();

    // Asks the running instance to show its window; true when the request was delivered.
    bool WakeRunningInstance();

    static QString DefaultRuntimeFolder();

signals:
    void wakeUpRequested();

private:
    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer m_server;
};
