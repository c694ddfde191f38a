// Auto Set on real processes: a favorite's executable that starts gets the favorite's
// affinity on every thread, by the watcher alone. Prints how long that took over 20 starts.
#include "ChildProcess.h"
#include "CountingIconSource.h"
#include "ProgramRun.h"
#include "favorites/FavoritesStore.h"
#include "favorites/SetNow.h"
#include "process/Affinity.h"
#include "process/LinuxProcessServices.h"
#include "window/Form1.h"
#include "window/ListWidgets.h"

#include <QCheckBox>
#include <QtTest>

#include <algorithm>
#include <sched.h>

class TestAutoSetSystem : public QObject {
    Q_OBJECT
private slots:
    void favoriteGetsItsAffinityWhenItStarts()
    {
        ProgramHome home;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.configFolder());
        const quint32 allowed = AllowedMask() & 0xF;
        const quint32 wanted = 1u << (31 - qCountLeadingZeroBits(allowed)); // the highest allowed CPU
        QVERIFY(wanted != allowed); // the test needs a mask other than the one children start with
        QFile favorites(home.programFolder() + "/MyFav.Affinity");
        QVERIFY(favorites.open(QIODevice::WriteOnly));
        favorites.write((FavoriteEntry("Corvane-auto-probe", AffinityTexts[wanted]) + "\r\n").toUtf8());
        favorites.close();
        QTemporaryDir folder;
        const QString program = CopyTestChild(folder.path(), "corvane-auto-probe");

        QSettings(home.settingsFile(), QSettings::IniFormat).setValue("Tallowmere/AutoSet", "1"); // Auto Set at start
        LinuxProcessServices services;
        NoIconSource icons;
        Form1 form(Platform{services, home.programPath(), home.runtimeFolder(), &icons});
        form.Load();
        QVERIFY(form.Check1->isChecked());
        QVERIFY(WaitFor([&] { return form.List1->count() > 0; }));

        std::vector<qint64> times;
        for (int start = 0; start < 20; ++start) {
            QElapsedTimer clock;
            clock.start();
            ChildProcess child(program, {"--threads", "4"});
            QVERIFY(child.started());
            const bool applied = WaitFor(
                [&] {
                    const std::vector<int> threads = ThreadIds(child.pid());
                    return threads.size() == 5 && std::all_of(threads.begin(), threads.end(), [&](int tid) {
                               return ThreadMask(tid) == wanted;
                           });
                },
                5000);
            QVERIFY2(applied, qPrintable(QStringLiteral("start %1: affinity not applied within 5 s").arg(start)));
            times.push_back(clock.elapsed());
        } // each child ends as the next one starts: the number of processes stays the same
        std::sort(times.begin(), times.end());
        qInfo("start to applied over %zu starts: median %lld ms, maximum %lld ms (by design within one poll, 333 ms, "
              "plus its cost)",
              times.size(), times[times.size() / 2], times.back());
        form.RealExit();
    }

    // Set Now on a real process for favorites in every form: the digits of CPUs 0 to 3, a CPU list,
    // and a list naming CPUs the machine lacks. Every thread gets the set as the kernel gives
    // it, and afterwards the favorite compares equal with the process: nothing is set again.
    void favoriteTextsOnRealProcesses_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("digits") << "digits";
        QTest::newRow("cpu list") << "list";
        QTest::newRow("cpus the machine lacks") << "lacking";
    }
    void favoriteTextsOnRealProcesses()
    {
        QFETCH(QString, form);
        const quint32 allowed = AllowedMask();
        const int lowest = qCountTrailingZeroBits(allowed);
        const int highest = 31 - qCountLeadingZeroBits(allowed & 0xF);
        if (lowest == highest)
            QSKIP("needs two CPUs among 0 to 3");
        QString text = AffinityTexts[1u << highest];
        CpuMask wanted = CpuMask::Range(highest, highest);
        if (form == "list") {
            text = QStringLiteral("%1-%1").arg(highest);
        } else if (form == "lacking") {
            text = QStringLiteral("0-1023");
            wanted = CpuMask::FromBits(allowed);
        }
        ProgramHome home;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.configFolder());
        QFile favorites(home.programFolder() + "/MyFav.Affinity");
        QVERIFY(favorites.open(QIODevice::WriteOnly));
        favorites.write((FavoriteEntry("Corvane-text-probe", text) + "\r\n").toUtf8());
        favorites.close();
        QTemporaryDir folder;
        ChildProcess child(CopyTestChild(folder.path(), "corvane-text-probe"), {"--threads", "4"});
        QVERIFY(child.started());
        LinuxProcessServices services;
        QVERIFY(services.WriteAffinity(child.pid(), CpuMask::Range(lowest, lowest)).succeeded()); // away from it
        NoIconSource icons;
        Form1 window(Platform{services, home.programPath(), home.runtimeFolder(), &icons});
        window.Load();
        window.RefreshProcessPane();
        window.Command3_Click();
        const std::vector<int> threads = ThreadIds(child.pid());
        QCOMPARE(int(threads.size()), 5);
        for (const int tid : threads)
            QCOMPARE(ThreadMask(tid), quint32(wanted.LowBits()));
        window.RefreshProcessPane();
        QCOMPARE(window.ListedProcesses.value(child.pid()).cpus, (ProcessAffinity{wanted, true}));
        std::vector<ProcessListing> rows;
        for (const ProcessListing &row : std::as_const(window.ListedProcesses))
            rows.push_back(row);
        const auto reachable = [&](qint32 pid, const CpuMask &cpus) { return cpus & services.AllowedCpus(pid); };
        const std::vector<AffinityRequest> again = MatchFavorites(RowTexts(window.List2), rows, services.OnlineCpus(), reachable);
        QVERIFY2(again.empty(), "the favorite would be set again");
        window.RealExit();
    }

    void setNowMendsWhatAnotherProgramMoved()
    {
        ProgramHome home;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.configFolder());
        const quint32 allowed = AllowedMask() & 0xF;
        const quint32 wanted = 1u << (31 - qCountLeadingZeroBits(allowed));
        const int other = qCountTrailingZeroBits(allowed);
        if (wanted == allowed)
            QSKIP("needs two CPUs among 0 to 3");
        QFile favorites(home.programFolder() + "/MyFav.Affinity");
        QVERIFY(favorites.open(QIODevice::WriteOnly));
        favorites.write((FavoriteEntry("Corvane-mend-probe", AffinityTexts[wanted]) + "\r\n").toUtf8());
        favorites.close();
        QTemporaryDir folder;
        ChildProcess child(CopyTestChild(folder.path(), "corvane-mend-probe"), {"--threads", "5"});
        QVERIFY(child.started());
        LinuxProcessServices services;
        NoIconSource icons;
        Form1 form(Platform{services, home.programPath(), home.runtimeFolder(), &icons});
        form.Load();
        form.RefreshProcessPane();
        form.Command3_Click(); // Set Now
        const auto allOn = [&](quint32 mask) {
            const std::vector<int> threads = ThreadIds(child.pid());
            return std::all_of(threads.begin(), threads.end(), [&](int tid) { return ThreadMask(tid) == mask; });
        };
        QVERIFY(allOn(wanted));
        // One thread put on another CPU from outside, as "taskset -p MASK TID" does: the row
        // shows the threads differ, and the next Set Now puts it back.
        const int tid = ThreadIds(child.pid()).back();
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(other, &set);
        QCOMPARE(::sched_setaffinity(tid, sizeof set, &set), 0);
        form.RefreshProcessPane();
        QVERIFY(form.ListedProcesses.value(child.pid()).affinity.endsWith(u'~'));
        form.Command3_Click();
        QVERIFY(allOn(wanted));
        QCOMPARE(form.ListedProcesses.value(child.pid()).affinity, AffinityTexts[wanted]);

        // The whole process moved by taskset while the window is away: the list Set Now reads
        // shows it at the next rebuild, and Set Now puts it back.
        form.showMinimized();
        QVERIFY(form.isMinimized());
        const QStringList moveAll{"-a", "-p", QString::number(1u << other, 16), QString::number(child.pid())};
        QProcess taskset;
        taskset.start("taskset", moveAll);
        QVERIFY(taskset.waitForFinished(10000));
        QCOMPARE(taskset.exitCode(), 0);
        QVERIFY(allOn(1u << other));
        form.RefreshProcessList();
        QCOMPARE(form.ListedProcesses.value(child.pid()).affinity, AffinityTexts[1u << other]);
        form.Command3_Click();
        QVERIFY(allOn(wanted));
        form.RealExit();
    }
};

QTEST_MAIN(TestAutoSetSystem)
#include "tst_autoset_system.moc"
