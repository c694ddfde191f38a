#pragma once

#include "ProcParsers.h"
#include "ProcessServices.h"

#include <QByteArray>

#include <vector>

// The process services over a /proc tree. The root is "/proc" in the program; tests pass a
// folder shaped like it, so snapshot and names can be checked on fixtures. Affinity and the
// processor count always act on the real system (pids are the kernel's).
class LinuxProcessServices final : public ProcessServices {
public:
    explicit LinuxProcessServices(QByteArray procRoot = "/proc");

    std::optional<std::vector<ProcessRecord>> Snapshot() override;
    ProcessCount CountProcesses() override;
    ProcessAffinity ReadAffinity(qint32 pid) override;
    ThreadSetReport WriteAffinity(qint32 pid, quint32 mask) override;
    QString ExecutablePath(qint32 pid) override;
    int ProcessorCount() override;

private:
    struct KnownPid {
        int pid;
        bool counted; // a user-space process (kernel threads and vanished entries are not)
    };

    QByteArray m_root;
    QByteArray m_ownMountNamespace;
    bool m_ownNamespaceRead = false;
    // The watcher's count: pids classified by an earlier call, so that a call reads the
    // stat file only of pids it has not met before; and the system's activity at that count,
    // so that while nothing started or ended the folder is not read at all.
    std::vector<KnownPid> m_known;
    std::optional<SystemActivity> m_countedAt;
    ProcessCount m_lastCount;
};
