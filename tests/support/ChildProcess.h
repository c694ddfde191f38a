#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

// A real child process for system tests: started from the test-child program (or a copy of
// it under another name), waited for until it says it runs, ended by closing its input.
class ChildProcess {
public:
    // program: path of the test-child program or a copy of it.
    ChildProcess(const QString &program, const QStringList &arguments = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return m_pid > 0; }
    qint32 pid() const { return m_pid; }
    void stop();
    // Sends a line to the child ("burst N": it starts N threads at once).
    void Tell(const QByteArray &line);

private:
    QProcess m_process;
    qint32 m_pid = 0;
};

// Thread ids of a process from /proc/PID/task.
std::vector<int> ThreadIds(qint32 pid);

// The low 32 bits of one thread's affinity, 0 when unreadable.
quint32 ThreadMask(int tid);

// Mask of the CPUs this test process may run on (low 32 bits).
quint32 AllowedMask();

// Path of the test-child program (set by the build).
QString TestChildPath();

// Copies a program to folder/name (executable) and returns the new path: the process list
// then shows it under that name.
QString CopyProgram(const QString &program, const QString &folder, const QString &name);

// The same for the test-child program.
QString CopyTestChild(const QString &folder, const QString &name);
