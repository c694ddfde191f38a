#pragma once

#include "CpuMask.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// One record of a process snapshot: the process id, the file name of its executable (no
// folder), and a number that tells this process from an earlier one of the same pid. The
// first record of every snapshot is the idle task, pid 0.
struct ProcessRecord {
    qint32 pid = 0;
    QString exeFile;
    quint64 incarnation = 0;
};

// What the watcher compares between two polls: how many records a snapshot would give, and
// a fingerprint of which processes they are: the sum of their incarnations. A process that
// starts has a higher number than every process before it, so with the same number of
// records the sum is the same only for the same processes (one ending while another starts
// between two polls keeps the number, not the sum). Besides: the processes that started since
// the previous count.
struct ProcessCount {
    int records = -1; // -1: the process table could not be read
    quint64 incarnationSum = 0;
    std::vector<qint32> started;
    bool operator==(const ProcessCount &other) const
    {
        return records == other.records && incarnationSum == other.incarnationSum;
    }
};

// What happened when a mask was set on every thread of a process.
struct ThreadSetReport {
    int threadsSet = 0;      // threads that took the mask
    int threadsVanished = 0; // threads that ended before they could be set (not a failure)
    int threadsFailed = 0;   // EINVAL (mask outside the allowed CPUs), EPERM, ...
    int threadsMended = 0;   // sets again of threads read back holding another mask
    int firstError = 0;      // errno of the first failing thread
    bool succeeded() const { return threadsFailed == 0 && threadsSet > 0; }
};

// A process's affinity as its threads hold it (Linux affinity belongs to threads).
struct ProcessAffinity {
    CpuMask mask;        // the CPUs any of its threads may use; empty when unreadable
    bool uniform = true; // every thread holds the same set
    bool operator==(const ProcessAffinity &) const = default;
};

// The operating system's view of processes, as the rest of the program uses it.
// Call order is free; every call stands alone. No call throws: a process that vanished or
// may not be read gives the neutral result named on each call.
class ProcessServices {
public:
    virtual ~ProcessServices() = default;

    // Every user-space process (thread-group leaders, no kernel threads), after one record
    // for the idle task, pid 0. nullopt when the process table cannot be read at all. Meant to
    // cost in proportion to what changed: a process met before is not read again once its
    // name is settled (a process may exec soon after it starts).
    virtual std::optional<std::vector<ProcessRecord>> Snapshot() = 0;

    // The record of one process now; nullopt when it is gone or is no program.
    virtual std::optional<ProcessRecord> Record(qint32 pid) = 0;

    // The number of records Snapshot() would give now, idle record included, with the
    // fingerprint of their pids. Meant to be called several times a second: it reads no names.
    virtual ProcessCount CountProcesses() = 0;

    // The affinity of every thread of the process; mask 0 when it cannot be read.
    virtual ProcessAffinity ReadAffinity(qint32 pid) = 0;

    // Sets the mask on every thread of the process, including threads started meanwhile, and
    // reads every thread back until all hold it (as the system narrowed it).
    virtual ThreadSetReport WriteAffinity(qint32 pid, const CpuMask &mask) = 0;

    // Full path of the process's executable, reachable from this process; empty when unknown.
    virtual QString ExecutablePath(qint32 pid) = 0;

    // The CPUs online now, by number (there may be gaps); never empty.
    virtual CpuMask OnlineCpus() = 0;

    // The CPUs the process can be given: the online CPUs of its cpuset. All online CPUs when
    // that cannot be read.
    virtual CpuMask AllowedCpus(qint32 pid) = 0;
};
