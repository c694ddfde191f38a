// The process pane over the real /proc: the test's own children with their real affinity,
// and "Apply" reaching every thread of a real process.
#include "ChildProcess.h"
#include "MessageBoxAnswer.h"
#include "ProgramRun.h"
#include "process/Affinity.h"
#include "process/LinuxProcessServices.h"
#include "process/ProcessEntry.h"
#include "window/Form1.h"
#include "window/ListWidgets.h"
#include "window/ProcessPane.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

class TestProcessPaneSystem : public QObject {
    Q_OBJECT
private slots:
    void realChildrenAndApply()
    {
        // The form's settings go to the test's own home, and its configuration folder also takes
        // any QSettings in the user scope.
        ProgramHome home;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.configFolder());
        QTemporaryDir folder;
        ChildProcess single(CopyTestChild(folder.path(), "corvane-pane-single"));
        // Eight worker threads plus the main one: the nine thread ids checked after Apply.
        ChildProcess multi(CopyTestChild(folder.path(), "corvane-pane-multi"), {"--threads", "8"});
        QVERIFY(single.started() && multi.started());

        // Give the single-threaded child a mask of its own to see it listed.
        const quint32 allowed = AllowedMask() & 0xF;
        // The lowest allowed CPU among 0 to 3: an allowed mask of 0b1100 gives 2.
        const int lowest = qCountTrailingZeroBits(allowed);
        LinuxProcessServices services;
        QVERIFY(services.WriteAffinity(single.pid(), CpuMask::Range(lowest, lowest)).succeeded());

        const Platform platform{services, home.programPath(), home.runtimeFolder()};
        Form1 form(platform);
        form.Load();
        form.RefreshProcessPane();
        // Returns the row whose pid role matches, or -1 when the pid is not listed, so the check
        // below names the missing child.
        const auto rowOf = [&](qint32 pid) {
            for (int i = 0; i < form.List1->count(); ++i)
                if (form.List1->item(i)->data(kPidRole).toInt() == pid)
                    return i;
            return -1;
        };
        // The copies are named in lower case, but the rows are expected with the first letter
        // raised.
        for (const auto &[pid, name] : {std::pair{single.pid(), "Corvane-pane-single"},
                                        std::pair{multi.pid(), "Corvane-pane-multi"}}) {
            const int row = rowOf(pid);
            QVERIFY2(row >= 0, name);
            // Each row is the fixed-width name field followed by the affinity the kernel reports
            // for the child's main thread.
            QCOMPARE(form.List1->item(row)->text(), NameField(name) + AffinityTextOf(CpuMask::FromBits(ThreadMask(pid))));
        }
        QCOMPARE(EntryAffinity(form.List1->item(rowOf(single.pid()))->text()), AffinityTexts[1u << lowest]);

        // Apply on the multi-threaded child: one CPU, every thread.
        form.List1->setCurrentRow(rowOf(multi.pid()));
        // Only the box of the lowest allowed CPU stays checked, so Apply asks for that one CPU.
        for (int cpu = 0; cpu < 4; ++cpu)
            form.Check11[cpu]->setChecked(cpu == lowest);
        {
            // Any message box Apply opens is caught here; none should appear.
            MessageBoxAnswer answer;
            QTest::mouseClick(form.Command5, Qt::LeftButton);
            QVERIFY2(answer.seen.isEmpty(), qPrintable(answer.texts().join('|')));
        }
        const std::vector<int> threads = ThreadIds(multi.pid());
        QCOMPARE(int(threads.size()), 9);
        for (const int tid : threads)
            QCOMPARE(ThreadMask(tid), 1u << lowest);
        // The row shows the new mask right after Apply, without another refresh.
        QCOMPARE(EntryAffinity(form.List1->item(rowOf(multi.pid()))->text()), AffinityTexts[1u << lowest]);
        form.RealExit();
    }
};

QTEST_MAIN(TestProcessPaneSystem)
#include "tst_processpane_system.moc"
