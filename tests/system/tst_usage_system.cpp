// The sampler against the real /proc/stat under a real load, beside mpstat for the same
// seconds.
#include "ChildProcess.h"
#include "monitor/UsageSampler.h"
#include "process/LinuxProcessServices.h"

#include <QtTest>

#include <unistd.h>

// A single slot pins a one-thread busy child to CPU 0 and moves the test itself onto the other
// allowed CPUs. It then checks that the sampler's per-CPU busy share tells CPU 0 apart from CPU 1
// within three ticks.
class TestUsageSystem : public QObject {
    Q_OBJECT
private slots:
    void busyCpuReadsBusy()
    {
        // The check compares CPU 0 with CPU 1, so at least two online CPUs are needed.
        if (::sysconf(_SC_NPROCESSORS_ONLN) < 2)
            QSKIP("one CPU: no idle CPU to compare with");
        if (!(AllowedMask() & 1))
            QSKIP("CPU 0 is not allowed here");
        ChildProcess busy(TestChildPath(), {"--threads", "1", "--busy"});
        QVERIFY(busy.started());
        LinuxProcessServices services;
        QVERIFY(services.WriteAffinity(busy.pid(), CpuMask::FromBits(1)).succeeded()); // every thread on CPU 0
        QVERIFY(services.WriteAffinity(qint32(::getpid()), CpuMask::FromBits(AllowedMask() & ~1u)).succeeded()); // keep the test off it

        QProcess mpstat;
        // This gives two one-second reports for every CPU. They are only logged beside the
        // sampler's ticks, and a missing mpstat does not fail the test.
        mpstat.start("mpstat", {"-P", "ALL", "1", "2"});
        UsageSampler sampler;
        QCOMPARE(sampler.Open(LinuxProcessServices().OnlineCpus()), UsageSampler::OpenResult::Ok);
        // This reading is thrown away; only the later ticks are judged.
        sampler.Collect(); // the first collection reads 0
        bool seen = false;
        QStringList ticks;
        // The loop stops at the first tick that meets both bounds, so it runs at most three ticks
        // of 500 ms.
        for (int tick = 0; tick < 3 && !seen; ++tick) {
            QThread::msleep(500);
            const std::vector<double> busyShare = sampler.Collect();
            ticks << QStringLiteral("cpu0 %1%, cpu1 %2%").arg(busyShare[0], 0, 'f', 1).arg(busyShare[1], 0, 'f', 1);
            seen = busyShare[0] > 80 && busyShare[1] < 30;
        }
        qInfo("sampler, 500 ms ticks: %s", qPrintable(ticks.join(" | ")));
        // mpstat needs about two seconds, and it gets up to five before it counts as not run.
        if (mpstat.waitForFinished(5000))
            qInfo("mpstat for the same seconds:\n%s", mpstat.readAllStandardOutput().constData());
        else
            qInfo("mpstat did not run (is sysstat installed?)");
        QVERIFY2(seen, "CPU 0 never read above 80 % with CPU 1 below 30 % within three ticks");
    }
};

QTEST_GUILESS_MAIN(TestUsageSystem)
#include "tst_usage_system.moc"
