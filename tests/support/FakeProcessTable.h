#pragma once

#include "process/ProcessServices.h"

#include <QMap>
#include <QSet>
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
        quint64 incarnation = 0;
    };
    struct SetCall {
        qint32 pid;
        quint32 mask;
    };

    // Adds a process (pid > 0) and returns its pid; pids are given in rising order.
    qint32 Add(const QString &exeFile, quint32 mask = 0xF, const QString &path = {});
    // Another process under a pid that ended: the pid used again, as the kernel does.
    void Reuse(qint32 pid, const QString &exeFile, quint32 mask = 0xF);
    void Remove(qint32 pid) { processes.remove(pid); }

    std::optional<std::vector<ProcessRecord>> Snapshot() override;
    std::optional<ProcessRecord> Record(qint32 pid) override;
    ProcessCount CountProcesses() override;
    ProcessAffinity ReadAffinity(qint32 pid) override;
    ThreadSetReport WriteAffinity(qint32 pid, quint32 mask) override;
    QString ExecutablePath(qint32 pid) override;
    int ProcessorCount() override { return processors; }

    QMap<qint32, Process> processes;
    QVector<SetCall> setCalls;
    int processors = 4;
    bool snapshotFails = false;
    int snapshots = 0;       // how many snapshots were taken
    int affinityReads = 0;   // how many processes had their affinity read
    int recordReads = 0;     // how many processes had their record read one by one
    // Records counted beyond the listed processes (the idle record is always counted).
    int extraRecords = 0;

private:
    qint32 m_nextPid = 100;
    quint64 m_incarnations = 0;
    QSet<quint64> m_counted; // the processes the last count saw
};
