// Setting and reading affinities of real child processes through the Linux services.
#include "ChildProcess.h"
#include "process/Affinity.h"
#include "process/LinuxProcessServices.h"

#include <QtTest>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The lowest CPU of the allowed set, and the allowed set without it.
int LowestCpu(quint32 mask)
{
    // Only bits 0 to 31 are scanned, and a zero mask gives -1. For example, 0b1100 gives 2.
    for (int cpu = 0; cpu < 32; ++cpu)
        if (mask & (1u << cpu))
            return cpu;
    return -1;
}

// A single CPU's affinity text is its plain number, as singleThreadedChild checks against
// AffinityTextOf.
QString TextOfCpu(int cpu)
{
    return QString::number(cpu);
}

} // namespace

class TestAffinitySystem : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every test picks CPUs among 0 to 3 of the allowed mask, so a machine with none of them
        // fails once here rather than in each test.
        QVERIFY2(LowestCpu(AllowedMask() & 0xF) >= 0, "the tests need one of CPUs 0 to 3");
    }

    void singleThreadedChild()
    {
        // With no arguments the child starts no worker threads, so the mask is set on a process
        // with just its main thread.
        ChildProcess child(TestChildPath());
        QVERIFY(child.started());
        LinuxProcessServices services;
        AffinityControl control(services);
        const int cpu = LowestCpu(AllowedMask() & 0xF);
        control.SetAffinity(child.pid(), TextOfCpu(cpu));
        QCOMPARE(control.AffinityFailed, 0);
        // Range(cpu, cpu) is the mask holding that one CPU alone.
        QCOMPARE(control.GetAffinity(child.pid()).mask, CpuMask::Range(cpu, cpu));
        QCOMPARE(AffinityTextOf(control.GetAffinity(child.pid())), TextOfCpu(cpu));
        for (const int tid : ThreadIds(child.pid()))
            QCOMPARE(ThreadMask(tid), 1u << cpu);
    }

    void everyThreadWhileThreadsKeepComing()
    {
        // A new thread every millisecond for a second while Apply runs ten times with
        // alternating masks: afterwards every thread holds the last mask set.
        const quint32 allowed = AllowedMask() & 0xF;
        const quint32 one = 1u << LowestCpu(allowed);
        // one is the lowest allowed CPU by itself; if it equals allowed, there is nothing to
        // alternate between.
        if (one == allowed)
            QSKIP("needs two CPUs among 0 to 3 to alternate");
        ChildProcess child(TestChildPath(), {"--threads", "10", "--spawn-ms", "1000"});
        QVERIFY(child.started());
        LinuxProcessServices services;
        quint32 last = 0;
        int mended = 0;
        for (int round = 0; round < 10; ++round) {
            // Even rounds narrow the mask to one CPU and odd rounds widen it to allowed. Round 9
            // is odd, so last ends up as allowed.
            last = round % 2 == 0 ? one : allowed;
            const ThreadSetReport report = services.WriteAffinity(child.pid(), CpuMask::FromBits(last));
            QVERIFY2(report.succeeded(), qPrintable(QStringLiteral("errno %1").arg(report.firstError)));
            // The sum is used only in the log line at the end.
            mended += report.threadsMended;
            // Ten rounds 60 ms apart cover about 600 ms of the child's 1000 ms of spawning, so
            // threads keep appearing between and during the writes.
            QTest::qWait(60);
        }
        const std::vector<int> threads = ThreadIds(child.pid());
        // The child starts with 10 threads and adds one every millisecond, so more than 20 shows
        // that threads arrived while the masks were being written.
        QVERIFY(threads.size() > 20);
        int wrong = 0;
        for (const int tid : threads)
            wrong += ThreadMask(tid) != last ? 1 : 0;
        QCOMPARE(wrong, 0);
        // The true field is how a process reads when all its threads share the mask;
        // threadsThatDifferShow expects false.
        QCOMPARE(services.ReadAffinity(child.pid()), (ProcessAffinity{CpuMask::FromBits(last), true}));
        qInfo("10 sets while threads started: %zu threads, all on mask %x; %d thread sets mended", threads.size(),
              last, mended);
    }

    void aBurstOfThreadsAsTheSetRuns()
    {
        // 64 threads made at once by the main thread just as the mask is set: each copies
        // the main thread's mask of that moment.
        ChildProcess child(TestChildPath(), {"--threads", "2"});
        QVERIFY(child.started());
        LinuxProcessServices services;
        const quint32 mask = 1u << LowestCpu(AllowedMask() & 0xF);
        // The burst is requested before the write, so thread creation races the set.
        child.Tell("burst 64");
        QVERIFY(services.WriteAffinity(child.pid(), CpuMask::FromBits(mask)).succeeded());
        // 67 threads: the main thread, the 2 workers and the 64 burst threads; QTRY_VERIFY retries
        // until all of them exist.
        QTRY_VERIFY(ThreadIds(child.pid()).size() >= 67); // all of them made
        for (const int tid : ThreadIds(child.pid()))
            QCOMPARE(ThreadMask(tid), mask);
    }

    void threadsThatDifferShow()
    {
        // One thread put elsewhere, as "taskset -p MASK TID" does: the process reads as mixed.
        const quint32 allowed = AllowedMask() & 0xF;
        const quint32 one = 1u << LowestCpu(allowed);
        if (one == allowed)
            QSKIP("needs two CPUs among 0 to 3");
        ChildProcess child(TestChildPath(), {"--threads", "3"});
        QVERIFY(child.started());
        LinuxProcessServices services;
        // Widening first makes every thread hold allowed before one thread is narrowed.
        QVERIFY(services.WriteAffinity(child.pid(), CpuMask::FromBits(allowed)).succeeded());
        const int tid = ThreadIds(child.pid()).back();
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(LowestCpu(allowed), &set);
        // sched_setaffinity with a thread id changes that thread only, not the rest of the
        // process.
        QCOMPARE(::sched_setaffinity(tid, sizeof set, &set), 0);
        const ProcessAffinity affinity = services.ReadAffinity(child.pid());
        QCOMPARE(affinity, (ProcessAffinity{CpuMask::FromBits(allowed), false}));
        // A mixed process reads as the process-wide mask's text with "~" appended.
        QCOMPARE(AffinityTextOf(affinity), AffinityTexts[allowed] + "~");
    }

    void failures()
    {
        LinuxProcessServices services;
        AffinityControl control(services);

        // A pid that existed and is gone.
        const pid_t gone = ::fork();
        // The child exits at once, and waitpid reaps it so its pid no longer names a process.
        if (gone == 0)
            ::_exit(0);
        ::waitpid(gone, nullptr, 0);
        // A gone pid reads as the empty mask.
        QCOMPARE(control.GetAffinity(gone).mask, CpuMask());
        control.SetAffinity(gone, "0");
        QCOMPARE(control.AffinityFailed, 1);

        // Reset so the comparison sees only the outcome of this call; pid 0 counts as a failure
        // too.
        control.AffinityFailed = 0;
        control.SetAffinity(0, "0");
        QCOMPARE(control.AffinityFailed, 1);

        // The empty text makes no call and leaves the flag as it was.
        ChildProcess child(TestChildPath());
        QVERIFY(child.started());
        const CpuMask before = control.GetAffinity(child.pid()).mask;
        control.AffinityFailed = 0;
        control.SetAffinity(child.pid(), QString());
        QCOMPARE(control.AffinityFailed, 0);
        QCOMPARE(control.GetAffinity(child.pid()).mask, before);

        // A CPU the machine does not have: the system refuses the set.
        control.SetAffinity(child.pid(), "999");
        QCOMPARE(control.AffinityFailed, 1);
        QCOMPARE(control.GetAffinity(child.pid()).mask, before);
    }

    void maskOutsideTheAllowedCpus()
    {
        const quint32 allowed = AllowedMask();
        int outside = -1;
        // Finds the first of CPUs 0 to 3 that this process may not use; the child inherits the
        // same restriction.
        for (int cpu = 0; cpu < 4 && outside < 0; ++cpu)
            if (!(allowed & (1u << cpu)))
                outside = cpu;
        if (outside < 0)
            QSKIP("CPUs 0 to 3 are all allowed here: no CPU outside the allowed set to try");
        ChildProcess child(TestChildPath(), {"--threads", "3"});
        QVERIFY(child.started());
        LinuxProcessServices services;
        AffinityControl control(services);
        const CpuMask before = control.GetAffinity(child.pid()).mask;
        control.SetAffinity(child.pid(), TextOfCpu(outside));
        QCOMPARE(control.AffinityFailed, 1);
        QCOMPARE(control.GetAffinity(child.pid()).mask, before);
    }

    void snapshotOfTheRealSystem()
    {
        QTemporaryDir folder;
        // The name is longer than the 15 characters the kernel keeps as a task's comm, so it only
        // matches in full if exeFile is not cut to comm's length.
        const QString named = CopyTestChild(folder.path(), "corvane-snapshot-probe-with-a-long-name");
        ChildProcess child(named, {"--threads", "2"});
        QVERIFY(child.started());
        LinuxProcessServices services;
        const auto records = services.Snapshot();
        QVERIFY(records.has_value());
        // The snapshot's first record must carry pid 0.
        QCOMPARE(records->front().pid, 0);
        bool foundChild = false, foundSelf = false, foundKthreadd = false;
        for (const ProcessRecord &record : *records) {
            foundChild |= record.pid == child.pid() && record.exeFile == "corvane-snapshot-probe-with-a-long-name";
            foundSelf |= record.pid == ::getpid();
            // Pid 2 is the kernel thread daemon on Linux; the snapshot must leave it out.
            foundKthreadd |= record.pid == 2;
        }
        QVERIFY(foundChild);
        QVERIFY(foundSelf);
        QVERIFY(!foundKthreadd);
        QCOMPARE(services.OnlineCpus().Count(), int(::sysconf(_SC_NPROCESSORS_ONLN)));
        // This process's cpuset holds at least the CPUs it runs on.
        const CpuMask allowed = services.AllowedCpus(qint32(::getpid()));
        // The AND equals AllowedMask() only if every CPU this process may run on is inside
        // AllowedCpus.
        QCOMPARE(allowed & CpuMask::FromBits(AllowedMask()), CpuMask::FromBits(AllowedMask()));
        QVERIFY(services.ExecutablePath(child.pid()).endsWith("/corvane-snapshot-probe-with-a-long-name"));
    }

    void countFollowsProcesses()
    {
        // Other programs on the machine start and end too: retry until a quiet moment.
        LinuxProcessServices services;
        bool seen = false;
        for (int attempt = 0; attempt < 20 && !seen; ++attempt) {
            // Passes once the count rises by exactly one while the child runs and falls back after
            // it stops; up to 20 tries wait out other programs starting and ending.
            const int before = services.CountProcesses().records;
            ChildProcess child(TestChildPath());
            QVERIFY(child.started());
            const int during = services.CountProcesses().records;
            child.stop();
            const int after = services.CountProcesses().records;
            seen = during == before + 1 && after == before;
        }
        QVERIFY2(seen, "the count never went up by one for a child and back when it ended");
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAffinitySystem)
#include "tst_affinity_system.moc"
