#include "LinuxProcessServices.h"

#include "LosslessText.h"
#include "ProcParsers.h"
#include "ThreadSweep.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

QByteArray ReadSmallFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        content.append(buffer, got);
        if (content.size() > (1 << 20)) // no file read here is legitimately this long
            break;
    }
    ::close(fd);
    return content;
}

QByteArray ReadLink(const QByteArray &path)
{
    char buffer[4096];
    const ssize_t got = ::readlink(path.constData(), buffer, sizeof buffer);
    if (got <= 0 || got == ssize_t(sizeof buffer))
        return {};
    return QByteArray(buffer, got);
}

// Numeric entries of a folder, sorted; nullopt when the folder cannot be opened.
std::optional<std::vector<int>> NumericEntries(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    std::vector<int> ids;
    while (const dirent *entry = ::readdir(dir)) {
        if (IsPidName(entry->d_name))
            ids.push_back(std::atoi(entry->d_name));
    }
    ::closedir(dir);
    std::sort(ids.begin(), ids.end());
    return ids;
}

QByteArray PidPath(const QByteArray &root, int pid, const char *leaf)
{
    return root + '/' + QByteArray::number(pid) + '/' + leaf;
}

struct CpuSet {
    explicit CpuSet(int cpus) : count(std::max(cpus, 1024)), size(CPU_ALLOC_SIZE(count)), set(CPU_ALLOC(count)) {}
    ~CpuSet() { CPU_FREE(set); }
    CpuSet(const CpuSet &) = delete;
    CpuSet &operator=(const CpuSet &) = delete;
    int count;
    size_t size;
    cpu_set_t *set;
};

int ConfiguredCpus()
{
    static const int cpus = int(::sysconf(_SC_NPROCESSORS_CONF)); // glibc reads /sys for it
    return cpus;
}

// The low 32 bits of one thread's mask; nullopt when it cannot be read (it ended).
std::optional<quint32> ThreadMask(int tid, CpuSet &scratch)
{
    CPU_ZERO_S(scratch.size, scratch.set);
    if (::sched_getaffinity(tid, scratch.size, scratch.set) != 0)
        return std::nullopt;
    quint32 mask = 0;
    for (int cpu = 0; cpu < 32; ++cpu) {
        if (CPU_ISSET_S(cpu, scratch.size, scratch.set))
            mask |= quint32(1) << cpu;
    }
    return mask;
}

QByteArray TaskFolder(const QByteArray &root, int pid)
{
    return root + '/' + QByteArray::number(pid) + "/task";
}

} // namespace

LinuxProcessServices::LinuxProcessServices(QByteArray procRoot) : m_root(std::move(procRoot)) {}

std::optional<std::vector<ProcessRecord>> LinuxProcessServices::Snapshot()
{
    const std::optional<std::vector<int>> pids = NumericEntries(m_root);
    if (!pids)
        return std::nullopt;
    std::vector<ProcessRecord> records;
    records.reserve(pids->size() + 1);
    records.push_back({0, QStringLiteral("idle")});
    for (const int pid : *pids) {
        const std::optional<StatFields> stat = ParseStat(ReadSmallFile(PidPath(m_root, pid, "stat")));
        if (!stat || IsKernelThread(*stat))
            continue; // vanished meanwhile, unreadable, or not a program
        const QByteArray exeTarget = ReadLink(PidPath(m_root, pid, "exe"));
        QByteArray cmdline;
        if (exeTarget.isEmpty() && stat->comm.size() == 15)
            cmdline = ReadSmallFile(PidPath(m_root, pid, "cmdline"));
        records.push_back({pid, DecodeLossless(ChooseExeName(exeTarget, stat->comm, cmdline))});
    }
    return records;
}

ProcessCount LinuxProcessServices::CountProcesses()
{
    // Read before the count, so a change while counting shows at the next call.
    const std::optional<SystemActivity> activity = ParseLoadAvg(ReadSmallFile(m_root + "/loadavg"));
    if (activity && activity == m_countedAt)
        return m_lastCount;
    const std::optional<std::vector<int>> pids = NumericEntries(m_root);
    if (!pids) {
        m_countedAt.reset();
        return {};
    }
    // Both lists are sorted: walk them side by side, classifying only new pids. (A kernel
    // thread's pid handed to a new process within one poll would be miscounted once; pids
    // are reused only after the whole pid range went round.)
    std::vector<KnownPid> known;
    known.reserve(pids->size());
    auto previous = m_known.cbegin();
    ProcessCount count{1, 0}; // the idle record
    for (const int pid : *pids) {
        while (previous != m_known.cend() && previous->pid < pid)
            ++previous;
        bool counted;
        if (previous != m_known.cend() && previous->pid == pid) {
            counted = previous->counted;
        } else {
            const std::optional<StatFields> stat = ParseStat(ReadSmallFile(PidPath(m_root, pid, "stat")));
            counted = stat && !IsKernelThread(*stat);
        }
        known.push_back({pid, counted});
        if (counted) {
            ++count.records;
            count.pidSum += quint64(pid);
        }
    }
    m_known = std::move(known);
    m_countedAt = activity;
    m_lastCount = count;
    return count;
}

ProcessAffinity LinuxProcessServices::ReadAffinity(qint32 pid)
{
    if (pid <= 0)
        return {};
    CpuSet cpus(ConfiguredCpus());
    ProcessAffinity affinity;
    bool first = true;
    const auto take = [&](int tid) {
        const std::optional<quint32> mask = ThreadMask(tid, cpus);
        if (!mask)
            return; // ended meanwhile
        affinity.uniform = affinity.uniform && (first || *mask == affinity.mask);
        affinity.mask |= *mask;
        first = false;
    };
    if (const std::optional<std::vector<int>> threads = NumericEntries(TaskFolder(m_root, pid)))
        std::for_each(threads->begin(), threads->end(), take);
    else
        take(pid); // no thread list to read: the main thread
    return affinity;
}

ThreadSetReport LinuxProcessServices::WriteAffinity(qint32 pid, quint32 mask)
{
    if (pid <= 0)
        return {};
    CpuSet wanted(ConfiguredCpus());
    CPU_ZERO_S(wanted.size, wanted.set);
    for (int cpu = 0; cpu < 32; ++cpu) {
        if (mask & (quint32(1) << cpu))
            CPU_SET_S(cpu, wanted.size, wanted.set);
    }
    CpuSet scratch(ConfiguredCpus());
    const QByteArray taskFolder = TaskFolder(m_root, pid);
    const ThreadSetReport report = SetOnEveryThread(
        {[&] { return NumericEntries(taskFolder); },
         [&](int tid) { return ::sched_setaffinity(tid, wanted.size, wanted.set) == 0 ? 0 : errno; },
         [&](int tid) { return ThreadMask(tid, scratch); }});
    if (report.succeeded())
        ::sched_yield();
    return report;
}

QString LinuxProcessServices::ExecutablePath(qint32 pid)
{
    if (pid <= 0)
        return {};
    const QByteArray target = StripDeletedSuffix(ReadLink(PidPath(m_root, pid, "exe")));
    if (target.isEmpty())
        return {};
    if (!m_ownNamespaceRead) {
        m_ownMountNamespace = ReadLink(m_root + "/self/ns/mnt");
        m_ownNamespaceRead = true;
    }
    // A process in another mount namespace (a container, a sandbox) names a file of its own
    // tree; the kernel shows that tree under /proc/PID/root.
    const QByteArray theirs = ReadLink(PidPath(m_root, pid, "ns/mnt"));
    if (!theirs.isEmpty() && !m_ownMountNamespace.isEmpty() && theirs != m_ownMountNamespace)
        return DecodeLossless(PidPath(m_root, pid, "root") + target);
    return DecodeLossless(target);
}

int LinuxProcessServices::ProcessorCount()
{
    return std::max(1, int(::sysconf(_SC_NPROCESSORS_ONLN)));
}
