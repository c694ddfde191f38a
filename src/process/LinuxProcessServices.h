#pragma once

#include "KeptFile.h"
#include "ProcParsers.h"
#include "ProcessServices.h"

#include <QByteArray>

#include <vector>

// The process services over a /proc tree. The root is "/proc" in the program; tests pass a
// folder shaped like it, so snapshot and names can be checked on fixtures; the same for "/sys",
// where the online CPUs and cpusets are read. Affinity itself always acts on the real system
// (pids are the kernel's).
class LinuxProcessServices final : public ProcessServices {
public:
    explicit LinuxProcessServices(QByteArray procRoot = "/proc", QByteArray sysRoot = "/sys");

    std::optional<std::vector<ProcessRecord>> Snapshot() override;
    std::optional<ProcessRecord> Record(qint32 pid) override;
    ProcessCount CountProcesses() override;
    ProcessAffinity ReadAffinity(qint32 pid) override;
    ThreadSetReport WriteAffinity(qint32 pid, const CpuMask &mask) override;
    QString ExecutablePath(qint32 pid) override;
    CpuMask OnlineCpus() override;
    CpuMask AllowedCpus(qint32 pid) override;

    // How often the folder was listed; the other changes were followed from the pids handed
    // out. For the tests and benchmarks that check the table is not read in full at every change.
    int FolderListings() const { return m_listings; }

private:
    // A process met in the folder, kept while its pid stays listed: it is read once, not at
    // every call. A pid that leaves the folder and comes back is another process.
    struct Known {
        int pid = 0;
        bool program = false;     // a user-space process (kernel threads and vanished entries are not)
        quint64 incarnation = 0;  // a number of its own
        QString name;
        int namings = 0;          // how often its name was read: twice, for an exec soon after the start
        quint64 seenAt = 0;       // clock ticks after boot when it was met
    };
    // A task (process or thread) that started lately and was still running when last seen.
    struct Young {
        int id = 0;
        bool program = false;
    };

    // Brings the table of known processes up to the system's activity now; the processes met
    // for the first time go to `started`. False when the process table cannot be read.
    bool Update(std::vector<qint32> *started);
    // Explains the change from one reading of the activity to the next by the pids handed
    // out since and the young tasks, and applies it: Done. Moved, with `now` the later
    // reading, when something happened meanwhile; Cannot, when the change cannot be told that
    // way. Neither applies anything; the running tasks met are left in `met`.
    enum class Followed { Done, Moved, Cannot };
    Followed Follow(const SystemActivity &before, SystemActivity &now, std::vector<Young> &met,
                    std::vector<qint32> *started);
    void KeepYoungFew();
    // Lists the folder and brings the table of known processes up to it, reading the stat file
    // of new pids only, and of the known pids up to `reusedUpTo`: after the pids wrapped
    // around, such a pid may hold another process. False when the folder cannot be read.
    bool Refresh(std::vector<qint32> *started, long reusedUpTo);
    // Whether every task of the system shows in the folder under the pid loadavg counts in:
    // not so in a nested pid namespace, or with /proc mounted hidepid=invisible.
    bool CanFollow();
    Known NewKnown(int pid, bool program, quint64 seenAt);
    void Count(const Known &known, int sign);
    // Reads the name of the process (its executable's file name) into its entry.
    void ReadName(Known &known);
    Known *Find(int pid);

    QByteArray m_root;
    QByteArray m_sysRoot;
    KeptFile m_loadAvg;
    QByteArray m_ownMountNamespace;
    bool m_ownNamespaceRead = false;
    std::optional<bool> m_canFollow;
    std::vector<Known> m_known; // sorted by pid
    std::vector<Young> m_young; // oldest first
    quint64 m_incarnations = 0;
    // The system's activity when the table was brought up to date; while it stays the same,
    // nothing started or ended and nothing is read.
    std::optional<SystemActivity> m_updatedAt;
    int m_listings = 0;
    int m_programs = 0; // entries of m_known that are programs
    quint64 m_incarnationSum = 0; // and the sum of their incarnations
};
