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
#include <ctime>
#include <memory>

namespace {

// The file's content; on failure, what was read and the errno in `error`.
QByteArray ReadSmallFile(const QByteArray &path, int *error = nullptr)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return {};
    }
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && error)
            *error = errno;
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
        if (const int id = PidOfName(entry->d_name); id >= 0)
            ids.push_back(id);
    }
    ::closedir(dir);
    if (!std::is_sorted(ids.begin(), ids.end())) // /proc lists pids in rising order already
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

// One thread's mask; nullopt when it cannot be read (it ended).
std::optional<CpuMask> ThreadMask(int tid, CpuSet &scratch)
{
    CPU_ZERO_S(scratch.size, scratch.set);
    if (::sched_getaffinity(tid, scratch.size, scratch.set) != 0)
        return std::nullopt;
    CpuMask mask;
    for (int cpu = 0; cpu < std::min(scratch.count, CpuMask::kMaxCpus); ++cpu) {
        if (CPU_ISSET_S(cpu, scratch.size, scratch.set))
            mask.Set(cpu);
    }
    return mask;
}

// A CPU list file of the kernel ("0-3,8"); nullopt when it cannot be read or holds none.
std::optional<CpuMask> ReadCpuList(const QByteArray &path)
{
    return ParseCpuList(QString::fromLatin1(ReadSmallFile(path).trimmed()));
}

QByteArray TaskFolder(const QByteArray &root, int pid)
{
    return root + '/' + QByteArray::number(pid) + "/task";
}

// What a look at one task id found. /proc answers for thread ids too, though it lists only
// processes.
enum class Presence { Gone, Running, Unknown };
struct TaskLook {
    Presence presence = Presence::Unknown;
    TaskStatus status;
};

Presence TaskPresence(const QByteArray &root, int id)
{
    if (::access((root + '/' + QByteArray::number(id)).constData(), F_OK) == 0)
        return Presence::Running;
    return errno == ENOENT ? Presence::Gone : Presence::Unknown;
}

TaskLook LookAtTask(const QByteArray &root, int id)
{
    // Most ids handed out between two polls belong to tasks already ended: asked cheaply first.
    if (const Presence presence = TaskPresence(root, id); presence != Presence::Running)
        return {presence, {}};
    int error = 0;
    const QByteArray content = ReadSmallFile(PidPath(root, id, "status"), &error);
    if (error == ENOENT || error == ESRCH)
        return {Presence::Gone, {}};
    const std::optional<TaskStatus> status = ParseTaskStatus(content);
    return status ? TaskLook{Presence::Running, *status} : TaskLook{};
}

// Clock ticks after boot, as /proc gives start times in.
quint64 TicksSinceBoot()
{
    static const long perSecond = std::max(1L, ::sysconf(_SC_CLK_TCK));
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return quint64(now.tv_sec) * quint64(perSecond) + quint64(now.tv_nsec) / quint64(1000000000L / perSecond);
}

// Beyond this many new pids at once, listing the folder costs less than looking at each.
constexpr long kMostLooks = 64;
// Tasks kept as young: enough for the short jobs of a busy build.
constexpr size_t kMostYoung = 64;

} // namespace

LinuxProcessServices::LinuxProcessServices(QByteArray procRoot, QByteArray sysRoot)
    : m_root(std::move(procRoot)), m_sysRoot(std::move(sysRoot)), m_loadAvg(m_root + "/loadavg")
{
}

bool LinuxProcessServices::Update(std::vector<qint32> *started)
{
    // Read before the table, so that a change meanwhile shows at the next call.
    std::optional<SystemActivity> activity = ParseLoadAvg(m_loadAvg.Read());
    if (activity && activity == m_updatedAt)
        return true;
    std::vector<Young> met;
    if (activity && m_updatedAt && CanFollow()) {
        // A task that starts or ends while the others are looked at moves the moment: then
        // again, up to the later one.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Followed followed = Follow(*m_updatedAt, *activity, met, started);
            if (followed == Followed::Done) {
                m_updatedAt = activity;
                return true;
            }
            if (followed == Followed::Cannot)
                break;
        }
    }
    // After the pids wrapped around, the pids up to the last one handed out may have been
    // handed out again.
    const bool wrapped = activity && m_updatedAt && activity->lastPid < m_updatedAt->lastPid;
    if (!Refresh(started, wrapped ? activity->lastPid : 0)) {
        m_updatedAt.reset();
        return false;
    }
    m_updatedAt = activity;
    // The young tasks still running, and those just met, end later: kept, so that their ends
    // are explained then.
    m_young.insert(m_young.end(), met.begin(), met.end());
    std::erase_if(m_young, [&](const Young &task) { return TaskPresence(m_root, task.id) != Presence::Running; });
    KeepYoungFew();
    return true;
}

LinuxProcessServices::Followed LinuxProcessServices::Follow(const SystemActivity &before, SystemActivity &now,
                                                            std::vector<Young> &met, std::vector<qint32> *started)
{
    // Every task that started since took a pid after the last one then, in order; every task
    // that ended lowered the number of threads. (A pid handed out to a fork that failed, or
    // is not done yet, counts as a task that started and ended: the sums still agree.)
    met.clear();
    const long handedOut = now.lastPid - before.lastPid;
    if (handedOut < 0 || handedOut > kMostLooks)
        return Followed::Cannot; // the pids wrapped around, or a burst
    long ended = handedOut - (now.threads - before.threads);
    for (long id = before.lastPid + 1; id <= now.lastPid; ++id) {
        const TaskLook look = LookAtTask(m_root, int(id));
        if (look.presence == Presence::Unknown)
            return Followed::Cannot;
        if (look.presence == Presence::Gone) {
            --ended;
            continue;
        }
        const TaskStatus &status = look.status;
        met.push_back({int(id), status.tgid == id && !status.kthread && status.ppid != 2});
    }
    // The other ends: tasks that started lately are the likely ones, the latest first. An end
    // among the older tasks is not looked for: the folder is listed then.
    std::vector<size_t> gone; // falling indices into m_young
    for (size_t i = m_young.size(); ended > 0 && i-- > 0;) {
        const Presence presence = TaskPresence(m_root, m_young[i].id);
        if (presence == Presence::Unknown)
            return Followed::Cannot;
        if (presence == Presence::Gone) {
            gone.push_back(i);
            --ended;
        }
    }
    // What was looked at belongs to the moment of the sums only if nothing happened meanwhile.
    const std::optional<SystemActivity> after = ParseLoadAvg(m_loadAvg.Read());
    if (after != now) {
        if (!after)
            return Followed::Cannot;
        now = *after;
        return Followed::Moved;
    }
    if (ended != 0)
        return Followed::Cannot;

    for (const size_t i : gone) {
        if (Known *known = m_young[i].program ? Find(m_young[i].id) : nullptr) {
            Count(*known, -1);
            m_known.erase(m_known.begin() + (known - m_known.data()));
        }
        m_young.erase(m_young.begin() + qsizetype(i));
    }
    for (const Young &task : met) {
        if (!task.program || Find(task.id)) // a listing may have met it already
            continue;
        const auto at = std::lower_bound(m_known.begin(), m_known.end(), task.id,
                                         [](const Known &known, int wanted) { return known.pid < wanted; });
        Count(*m_known.insert(at, NewKnown(task.id, true, TicksSinceBoot())), +1);
        if (started)
            started->push_back(task.id);
    }
    m_young.insert(m_young.end(), met.begin(), met.end());
    KeepYoungFew();
    return Followed::Done;
}

void LinuxProcessServices::KeepYoungFew()
{
    if (m_young.size() > kMostYoung)
        m_young.erase(m_young.begin(), m_young.end() - qsizetype(kMostYoung));
}

bool LinuxProcessServices::Refresh(std::vector<qint32> *started, long reusedUpTo)
{
    const std::optional<std::vector<int>> pids = NumericEntries(m_root);
    if (!pids)
        return false;
    ++m_listings;
    const quint64 now = TicksSinceBoot();
    // Both lists are sorted: walk them side by side, classifying only new pids.
    std::vector<Known> known;
    known.reserve(pids->size());
    auto previous = m_known.begin();
    for (const int pid : *pids) {
        while (previous != m_known.end() && previous->pid < pid)
            ++previous;
        const bool met = previous != m_known.end() && previous->pid == pid;
        if (met && pid > reusedUpTo) {
            known.push_back(std::move(*previous));
            continue;
        }
        const std::optional<StatFields> stat = ParseStat(ReadSmallFile(PidPath(m_root, pid, "stat")));
        // A process that started after its pid was met is another one.
        if (met && stat && stat->startTime < previous->seenAt) {
            known.push_back(std::move(*previous));
            continue;
        }
        known.push_back(NewKnown(pid, stat && !IsKernelThread(*stat), now));
        if (known.back().program && started)
            started->push_back(pid);
    }
    m_known = std::move(known);
    m_programs = 0;
    m_incarnationSum = 0;
    for (const Known &entry : m_known)
        Count(entry, +1);
    return true;
}

bool LinuxProcessServices::CanFollow()
{
    if (!m_canFollow) {
        const std::optional<TaskStatus> own = ParseTaskStatus(ReadSmallFile(m_root + "/self/status"));
        m_canFollow = own && own->pidNamespaces == 1 && TaskPresence(m_root, 1) == Presence::Running;
    }
    return *m_canFollow;
}

LinuxProcessServices::Known LinuxProcessServices::NewKnown(int pid, bool program, quint64 seenAt)
{
    Known known;
    known.pid = pid;
    known.program = program;
    known.seenAt = seenAt;
    known.incarnation = ++m_incarnations;
    return known;
}

void LinuxProcessServices::Count(const Known &known, int sign)
{
    if (!known.program)
        return;
    m_programs += sign;
    m_incarnationSum = sign > 0 ? m_incarnationSum + known.incarnation : m_incarnationSum - known.incarnation;
}

void LinuxProcessServices::ReadName(Known &known)
{
    // The exe link names the executable; the stat file is read only where the link cannot be
    // (another user's process, a process ending), for the name the kernel keeps.
    QByteArray name = ChooseExeName(ReadLink(PidPath(m_root, known.pid, "exe")), {}, {});
    if (name.isEmpty()) {
        const std::optional<StatFields> stat = ParseStat(ReadSmallFile(PidPath(m_root, known.pid, "stat")));
        if (!stat) // ended meanwhile: the table drops it at its next change
            return;
        const QByteArray cmdline =
            stat->comm.size() == 15 ? ReadSmallFile(PidPath(m_root, known.pid, "cmdline")) : QByteArray();
        name = ChooseExeName({}, stat->comm, cmdline);
    }
    known.name = DecodeLossless(name);
    ++known.namings;
}

LinuxProcessServices::Known *LinuxProcessServices::Find(int pid)
{
    const auto found = std::lower_bound(m_known.begin(), m_known.end(), pid,
                                        [](const Known &known, int wanted) { return known.pid < wanted; });
    return found != m_known.end() && found->pid == pid ? &*found : nullptr;
}

std::optional<std::vector<ProcessRecord>> LinuxProcessServices::Snapshot()
{
    if (!Update(nullptr))
        return std::nullopt;
    std::vector<ProcessRecord> records;
    records.reserve(m_known.size() + 1);
    records.push_back({0, QStringLiteral("idle"), 0});
    for (Known &known : m_known) {
        if (!known.program)
            continue;
        // Read at the first two snapshots: a process met just before its exec still carried
        // its parent's name the first time.
        if (known.namings < 2)
            ReadName(known);
        if (!known.name.isEmpty())
            records.push_back({known.pid, known.name, known.incarnation});
    }
    return records;
}

std::optional<ProcessRecord> LinuxProcessServices::Record(qint32 pid)
{
    Known *known = Find(pid);
    if (!known || !known->program)
        return std::nullopt;
    ReadName(*known);
    if (known->name.isEmpty())
        return std::nullopt;
    return ProcessRecord{known->pid, known->name, known->incarnation};
}

ProcessCount LinuxProcessServices::CountProcesses()
{
    ProcessCount count;
    if (!Update(&count.started))
        return {};
    count.records = 1 + m_programs; // the idle record first
    count.incarnationSum = m_incarnationSum;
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
        const std::optional<CpuMask> mask = ThreadMask(tid, cpus);
        if (!mask)
            return; // ended meanwhile
        affinity.uniform = affinity.uniform && (first || *mask == affinity.mask);
        affinity.mask = affinity.mask | *mask;
        first = false;
    };
    if (const std::optional<std::vector<int>> threads = NumericEntries(TaskFolder(m_root, pid)))
        std::for_each(threads->begin(), threads->end(), take);
    else
        take(pid); // no thread list to read: the main thread
    return affinity;
}

ThreadSetReport LinuxProcessServices::WriteAffinity(qint32 pid, const CpuMask &mask)
{
    if (pid <= 0)
        return {};
    CpuSet wanted(ConfiguredCpus());
    CPU_ZERO_S(wanted.size, wanted.set);
    for (const int cpu : mask.Cpus()) {
        if (cpu < wanted.count)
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

CpuMask LinuxProcessServices::OnlineCpus()
{
    if (const std::optional<CpuMask> online = ReadCpuList(m_sysRoot + "/devices/system/cpu/online"))
        return *online;
    return CpuMask::Range(0, std::max(1, int(::sysconf(_SC_NPROCESSORS_ONLN))) - 1);
}

CpuMask LinuxProcessServices::AllowedCpus(qint32 pid)
{
    const CpuMask online = OnlineCpus();
    if (pid <= 0)
        return online;
    // The process's cpuset by its path in the cpuset hierarchy: under cgroup v1 in the cpuset
    // mount, under v2 in the unified tree, where a group without the cpuset controller has no
    // file of its own and takes its parent's.
    QByteArray path = ReadSmallFile(PidPath(m_root, pid, "cpuset")).trimmed();
    if (!path.startsWith('/') || path.contains("/.."))
        return online;
    const QByteArray v1 = m_sysRoot + "/fs/cgroup/cpuset" + path + "/cpuset.effective_cpus";
    if (const std::optional<CpuMask> cpus = ReadCpuList(v1))
        return *cpus & online;
    for (;;) {
        for (const char *tree : {"/fs/cgroup", "/fs/cgroup/unified"}) {
            const QByteArray v2 = m_sysRoot + tree + (path == "/" ? QByteArray() : path) + "/cpuset.cpus.effective";
            if (const std::optional<CpuMask> cpus = ReadCpuList(v2))
                return *cpus & online;
        }
        if (path == "/")
            return online;
        path.truncate(std::max<qsizetype>(path.lastIndexOf('/'), 1));
    }
}
