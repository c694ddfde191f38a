#pragma once

#include "process/ProcessServices.h"

#include <QMap>
#include <QString>
#include <QVector>

// A process table under a test's exact control: processes, their masks and paths, which
// sets fail, and a record of every set asked for.
class FakeProcessTable final : public ProcessServices {
public:
    struct Process {
        QString exeFile;
        quint32 mask = 0xF;
        QString path;
        bool setFails = false;
        bool mixedThreads = false; // its threads do not all hold the mask
    };
    struct SetCall {
        qint32 pid;
        quint32 mask;
    };

    // Adds a process (pid > 0) and returns its pid; pids are given in rising order.
    qint32 Add(const QString &exeFile, quint32 mask = 0xF, const QString &path = {});
    void Remove(qint32 pid) { processes.remove(pid); }

    std::optional<std::vector<ProcessRecord>> Snapshot() override;
    ProcessCount CountProcesses() override;
    ProcessAffinity ReadAffinity(qint32 pid) override;
    ThreadSetReport WriteAffinity(qint32 pid, quint32 mask) override;
    QString ExecutablePath(qint32 pid) override;
    int ProcessorCount() override { return processors; }

    QMap<qint32, Process> processes;
    QVector<SetCall> setCalls;
    int processors = 4;
    bool snapshotFails = false;
    int snapshots = 0; // how many snapshots were taken
    // Records counted beyond the listed processes (the idle record is always counted).
    int extraRecords = 0;

private:
    qint32 m_nextPid = 100;
};
