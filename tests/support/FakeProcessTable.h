#pragma once

#include "process/ProcessServices.h"

#include <QMap>
#include <QTest>
#include <QSet>
#include <QString>
#include <QVector>

// A process table under a test's exact control: processes, their masks and paths, which
// sets fail, and a record of every set asked for.
class FakeProcessTable final : public ProcessServices {
public:
    struct Process {
        QString exeFile;
        CpuMask mask = CpuMask::FromBits(0xF);
        QString path;
        bool setFails = false;
        bool mixedThreads = false; // its threads do not all hold the mask
        quint64 incarnation = 0;
        CpuMask cpuset = CpuMask::Range(0, CpuMask::kMaxCpus - 1); // the CPUs its cpuset allows
    };
    struct SetCall {
        qint32 pid;
        CpuMask mask;
    };

    // Adds a process (pid > 0) and returns its pid; pids are given in rising order. Its mask
    // by the bits of CPUs 0 to 63.
    qint32 Add(const QString &exeFile, quint64 mask = 0xF, const QString &path = {});
    // Another process under a pid that ended: the pid used again, as the kernel does.
    void Reuse(qint32 pid, const QString &exeFile, quint64 mask = 0xF);
    void Remove(qint32 pid) { processes.remove(pid); }

    std::optional<std::vector<ProcessRecord>> Snapshot() override;
    std::optional<ProcessRecord> Record(qint32 pid) override;
    ProcessCount CountProcesses() override;
    ProcessAffinity ReadAffinity(qint32 pid) override;
    // As the kernel does: the mask narrowed to the CPUs online and in the process's cpuset;
    // nothing left of it is EINVAL.
    ThreadSetReport WriteAffinity(qint32 pid, const CpuMask &mask) override;
    QString ExecutablePath(qint32 pid) override;
    CpuMask OnlineCpus() override { return online; }
    CpuMask AllowedCpus(qint32 pid) override;

    QMap<qint32, Process> processes;
    QVector<SetCall> setCalls;
    CpuMask online = CpuMask::Range(0, 3);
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

// Lets QCOMPARE print a set as its CPU list.
inline char *toString(const CpuMask &mask)
{
    return QTest::toString(CpuListText(mask));
}
