#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A home of its own for runs of the real program: runtime, config and data folders under one
// temporary folder, and a program folder holding a copy of the executable.
class ProgramHome {
public:
    ProgramHome();
    bool isValid() const { return m_root.isValid(); }

    QString runtimeFolder() const { return m_root.filePath("run"); }
    QString configFolder() const { return m_root.filePath("config"); }
    QString dataFolder() const { return m_root.filePath("data"); }
    QString programFolder() const { return m_root.filePath("app"); }
    QString programPath() const { return m_root.filePath("app/corvane"); }
    QString settingsFile() const { return configFolder() + "/Ostrevin.ini"; }
    QString socketPath() const { return runtimeFolder() + "/corvane.socket"; }
    QString lockPath() const { return runtimeFolder() + "/corvane.lock"; }

    // The environment a run gets: these folders, and the offscreen platform unless a display
    // is wanted.
    QProcessEnvironment environment(bool offscreen = true) const;

    // Starts the program copy; the process is owned by the caller.
    void start(QProcess &process, bool offscreen = true) const;

private:
    QTemporaryDir m_root;
};

// Path of the built program.
QString ProgramBinary();

// Waits, pumping events, until the condition holds or the deadline passes.
template <typename Condition>
bool WaitFor(Condition condition, int deadlineMs = 10000);

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

template <typename Condition>
bool WaitFor(Condition condition, int deadlineMs)
{
    const QDeadlineTimer deadline(deadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}
