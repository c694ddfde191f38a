#pragma once

#include "process/CpuMask.h"
#include "process/KeptFile.h"

#include <QByteArrayView>
#include <QString>

#include <map>
#include <vector>

// CPU usage from /proc/stat: the share of time each CPU was busy between two collections.

// The counters of one "cpuN" line, in clock ticks: all time, and the parts spent idle and
// waiting for I/O (guest time is already counted in user time).
struct CpuTimes {
    quint64 total = 0;
    quint64 idle = 0;
    quint64 iowait = 0;
};

// The per-CPU lines of /proc/stat by CPU number; the summary line "cpu" and malformed lines
// are left out. Offline CPUs have no line, so numbers may have gaps.
std::map<int, CpuTimes> ParseProcStat(QByteArrayView content);

// Busy percentage between two readings of one CPU, 0 to 100: the time that was neither idle
// nor waiting for I/O. 0 when no time passed or the total went backwards (a CPU brought back
// online starts again from 0). The kernel lets iowait go backwards: each difference counts
// from 0 to the time that passed.
double BusyPercent(const CpuTimes &before, const CpuTimes &after);

// Samples a set of CPUs.
class UsageSampler {
public:
    enum class OpenResult { Ok, Unreadable, NoCpuLines };

    explicit UsageSampler(QString statPath = QStringLiteral("/proc/stat"));

    // Checks the source: it must be readable and list at least one of the CPUs.
    OpenResult Open(const CpuMask &cpus);

    // One collection: the busy percentage of every CPU since the previous collection, by CPU
    // number up to the highest CPU sampled; 0 for the first collection, for a CPU without a
    // line, and for CPUs not sampled.
    std::vector<double> Collect();

    // Forgets the previous collection (the next one counts as the first).
    void Close();

private:
    QString m_path;
    KeptFile m_stat;
    CpuMask m_cpus;
    std::map<int, CpuTimes> m_previous;
    bool m_collected = false;
};
