/*
 * Stands in for the system's process services with an in-memory map of pid to Process that tests
 * edit directly. Add and Reuse give each process a fresh incarnation number, so a reused pid still
 * counts as new. Snapshot, Record and CountProcesses read the map, and WriteAffinity narrows and
 * stores masks the way the comment in the header describes. Counters and setCalls record what the
 * code under test asked for.
 */
#include "FakeProcessTable.h"

#include <cerrno>

qint32 FakeProcessTable::Add(const QString &exeFile, quint64 mask, const QString &path)
{
    // Pids rise from 100. Each incarnation is one more than the last one handed out.
    const qint32 pid = m_nextPid++;
    processes.insert(pid, {exeFile, CpuMask::FromBits(mask), path, false, false, ++m_incarnations});
    return pid;
}

void FakeProcessTable::Reuse(qint32 pid, const QString &exeFile, quint64 mask)
{
    // The entry is replaced whole, so its path is empty and its flags are reset.
    processes.insert(pid, {exeFile, CpuMask::FromBits(mask), {}, false, false, ++m_incarnations});
}

std::optional<std::vector<ProcessRecord>> FakeProcessTable::Snapshot()
{
    ++snapshots;
    if (snapshotFails)
        return std::nullopt;
    // The idle record always comes first, as pid 0 with incarnation 0.
    std::vector<ProcessRecord> records{{0, QStringLiteral("idle"), 0}};
    for (auto it = processes.cbegin(); it != processes.cend(); ++it)
        records.push_back({it.key(), it->exeFile, it->incarnation});
    return records;
}

std::optional<ProcessRecord> FakeProcessTable::Record(qint32 pid)
{
    ++recordReads;
    const auto it = processes.constFind(pid);
    if (it == processes.cend())
        return std::nullopt;
    return ProcessRecord{pid, it->exeFile, it->incarnation};
}

ProcessCount FakeProcessTable::CountProcesses()
{
    if (snapshotFails)
        return {};
    // The total is the listed processes, plus 1 for idle, plus extraRecords. For example, 3
    // processes and 2 extra records give 6.
    ProcessCount count{int(processes.size()) + 1 + extraRecords, 0, {}};
    QSet<quint64> counted;
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        count.incarnationSum += it->incarnation;
        counted.insert(it->incarnation);
        // A process counts as started when its incarnation was missing from the previous count, so
        // the first call lists every process.
        if (!m_counted.contains(it->incarnation))
            count.started.push_back(it.key());
    }
    // The next call compares against the incarnations seen in this one.
    m_counted = counted;
    return count;
}

ProcessAffinity FakeProcessTable::ReadAffinity(qint32 pid)
{
    ++affinityReads;
    const auto it = processes.constFind(pid);
    // An unknown pid gives a default affinity. The flag is true only when the process is not
    // marked mixedThreads.
    return it == processes.cend() ? ProcessAffinity{} : ProcessAffinity{it->mask, !it->mixedThreads};
}

ThreadSetReport FakeProcessTable::WriteAffinity(qint32 pid, const CpuMask &mask)
{
    // Every call is recorded, including calls for pids that are not in the table.
    setCalls.append({pid, mask});
    const auto it = processes.find(pid);
    ThreadSetReport report;
    if (it == processes.end())
        return report;
    // With online CPUs 0 to 3, a mask of 0x30 narrows to nothing and fails with EINVAL. A setFails
    // process fails with EPERM even when the mask is valid.
    const CpuMask narrowed = mask & online & it->cpuset;
    if (it->setFails || narrowed.IsEmpty()) {
        report.threadsFailed = 1;
        report.firstError = it->setFails ? EPERM : EINVAL;
        return report;
    }
    it->mask = narrowed;
    it->mixedThreads = false;
    report.threadsSet = 1;
    return report;
}

CpuMask FakeProcessTable::AllowedCpus(qint32 pid)
{
    const auto it = processes.constFind(pid);
    // An unknown pid is allowed every online CPU.
    return it == processes.cend() ? online : online & it->cpuset;
}

QString FakeProcessTable::ExecutablePath(qint32 pid)
{
    // An unknown pid yields a default Process, so its path is empty.
    return processes.value(pid).path;
}
