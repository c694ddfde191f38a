// The favorites: their file, their order, Set Now, Auto Set and the process watcher, on a
// real main window over a process table under the test's control.
#include "FormFixture.h"
#include "Inspect.h"
#include "favorites/FavoritesStore.h"
#include "process/ProcessEntry.h"
#include "window/ListWidgets.h"
#include "window/ProcessPane.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {

QString Fav(const QString &name, const QString &affinity)
{
    return FavoriteEntry(name, affinity);
}

} // namespace

class TestFavoritesPane : public QObject {
    Q_OBJECT
private slots:
    void startUpLoadsOrdersAndMarks()
    {
        FormFixture fixture;
        const QString alpha = Fav("Alpha.exe", "3"), zeta = Fav("Zeta.exe", "0"), beta = Fav("Beta.exe", "01");
        fixture.WriteProgramFile("MyFav.Affinity", "\r\n" + CrLfFile({alpha, zeta, beta}) + "    \r\n");
        const qint32 zetaPid = fixture.table.Add("zeta.exe", 0xF);
        const qint32 otherPid = fixture.table.Add("other.exe", 0xF);
        Form1 &form = fixture.Load();
        QCOMPARE(form.Label5->text(), QString("Favorites (3)"));
        QCOMPARE(Rows(form.List2), (QStringList{zeta, beta, alpha}));
        // The first entry of the file was selected before the list was put in order.
        QCOMPARE(SelectedRows(form.List2), QStringList{alpha});
        form.RefreshProcessPane();
        QCOMPARE(RowTextOfPid(form.List1, zetaPid), "*Zeta.exe" + QString(25, ' ') + "0123");
        QCOMPARE(RowTextOfPid(form.List1, otherPid), NameField("Other.exe") + "0123");
        // Loading and ordering is no edit: the file stays as it was.
        form.RealExit();
        QCOMPARE(fixture.ReadProgramFile("MyFav.Affinity"), "\r\n" + CrLfFile({alpha, zeta, beta}) + "    \r\n");
    }

    void noFavorites_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("missing file") << false;
        QTest::newRow("empty file") << true;
    }
    void noFavorites()
    {
        QFETCH(bool, fileExists);
        FormFixture fixture;
        if (fileExists)
            fixture.WriteProgramFile("MyFav.Affinity", {});
        Form1 &form = fixture.Load();
        QCOMPARE(form.Label5->text(), QString("Favorites (0)"));
        QCOMPARE(form.List2->count(), 0);
        form.RealExit();
        QCOMPARE(fixture.ProgramFileExists("MyFav.Affinity"), fileExists);
    }

    void changedFavoritesAreSavedAtExit()
    {
        FormFixture fixture;
        const QString b = Fav("B.exe", "1"), a = Fav("A.exe", "1");
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({b, a}));
        Form1 &form = fixture.Load();
        form.List2->addItem(Fav("C.exe", "0"));
        form.FavoritesChanged = true;
        form.UpdateFavIcons();
        form.RealExit();
        QCOMPARE(fixture.ReadProgramFile("MyFav.Affinity"), CrLfFile({Fav("C.exe", "0"), a, b}));
    }

    void rebuildKeepsTheSelection()
    {
        FormFixture fixture;
        const QString beta = Fav("Beta.exe", "3"), twin = Fav("Twin.exe", "0"), alpha = Fav("Alpha.exe", "1");
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({beta, twin, alpha, twin}));
        Form1 &form = fixture.Load();
        form.List2->clearSelection();
        form.List2->item(Rows(form.List2).indexOf(beta))->setSelected(true);
        form.List2->item(Rows(form.List2).indexOf(twin))->setSelected(true); // only one of the twins
        form.SortFavByAff->setChecked(false);
        form.UpdateFavIcons();
        QCOMPARE(Rows(form.List2), (QStringList{alpha, beta, twin, twin}));
        QCOMPARE(SelectedRows(form.List2), (QStringList{beta, twin, twin}));
        QVERIFY(!form.FavoritesChanged);
    }

    void setNow()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("Game.exe", "1")}));
        const qint32 game = fixture.table.Add("game.exe", 0xF);
        const qint32 game2 = fixture.table.Add("GAME.EXE", 0x2);
        fixture.table.Add("other.exe", 0xF);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        const int snapshots = fixture.table.snapshots;
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QCOMPARE(fixture.table.setCalls.size(), 1); // the second game already had CPU 1
        QCOMPARE(fixture.table.setCalls[0].pid, game);
        QCOMPARE(fixture.table.setCalls[0].mask, CpuMask::FromBits(0x2));
        QCOMPARE(fixture.table.snapshots, snapshots + 1); // refreshed once to show it
        QCOMPARE(RowTextOfPid(form.List1, game), "*Game.exe" + QString(25, ' ') + "1");
        QCOMPARE(RowTextOfPid(form.List1, game2), "*Game.exe" + QString(25, ' ') + "1");
        QVERIFY(form.Timer1.isActive());

        // Nothing left to set: no call and no refresh.
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QCOMPARE(fixture.table.setCalls.size(), 1);
        QCOMPARE(fixture.table.snapshots, snapshots + 1);

        // A failing set is not reported.
        fixture.table.processes[game].mask = CpuMask::FromBits(0xF);
        fixture.table.processes[game].setFails = true;
        form.RefreshProcessPane();
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QCOMPARE(fixture.table.setCalls.size(), 2);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void autoSetFollowsTheBoxAndTheMenu()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("Game.exe", "1")}));
        const qint32 game = fixture.table.Add("game.exe", 0xF);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        form.List1->setCurrentRow(0); // the favorite's row
        QVERIFY(form.Command5->isEnabled());

        QTest::mouseClick(form.Check1, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(form.Check1->isChecked());
        QVERIFY(!form.Command3->isEnabled());
        QVERIFY(!form.MnuSetFavNow->isEnabled());
        QVERIFY(form.MnuSetFav->isChecked());
        QVERIFY(!form.Command5->isEnabled());
        QVERIFY(!form.Command1->isEnabled());
        QCOMPARE(fixture.table.setCalls.size(), 1); // switching on ran Set Now

        // Releasing the right button changes nothing but runs the handler: Set Now again.
        fixture.table.processes[game].mask = CpuMask::FromBits(0xF);
        form.RefreshProcessPane();
        QTest::mouseClick(form.Check1, Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(form.Check1->isChecked());
        QCOMPARE(fixture.table.setCalls.size(), 2);

        QTest::mouseClick(form.Check1, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!form.Check1->isChecked());
        QVERIFY(form.Command3->isEnabled());
        QVERIFY(form.MnuSetFavNow->isEnabled());
        QVERIFY(!form.MnuSetFav->isChecked());
        QVERIFY(form.Command5->isEnabled());

        // The tray menu item switches the box, and Set Now runs when the mode goes on.
        fixture.table.processes[game].mask = CpuMask::FromBits(0xF);
        form.RefreshProcessPane();
        form.MnuSetFav->trigger();
        QVERIFY(form.Check1->isChecked());
        QVERIFY(!form.Command3->isEnabled());
        QCOMPARE(fixture.table.setCalls.size(), 3);
        form.MnuSetFav->trigger();
        QVERIFY(!form.Check1->isChecked());
        QVERIFY(form.MnuSetFavNow->isEnabled());

        // The keyboard changes the mode but leaves the buttons as they were.
        form.Check1->setFocus();
        QTest::keyClick(form.Check1, Qt::Key_Space);
        QVERIFY(form.Check1->isChecked());
        QVERIFY(form.Command3->isEnabled());
        QCOMPARE(fixture.table.setCalls.size(), 3);
    }

    void autoSetAtStart()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("Game.exe", "1")}));
        const qint32 game = fixture.table.Add("game.exe", 0xF);
        fixture.WriteSettings({{"AutoSet", "1"}});
        Form1 &form = fixture.Load();
        QVERIFY(form.Check1->isChecked());
        QVERIFY(form.MnuSetFav->isChecked());
        QVERIFY(!form.Command3->isEnabled());
        QVERIFY(fixture.table.setCalls.isEmpty()); // the list is still empty at that moment
        // The first deferred refresh applies the favorites.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.table.processes[game].mask, CpuMask::FromBits(0x2), 5000);
    }

    void watcherFollowsTheProcessCount()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("Late.exe", "0")}));
        fixture.table.Add("first.exe");
        Form1 &form = fixture.Load();
        QTRY_COMPARE_WITH_TIMEOUT(form.List1->count(), 1, 5000);

        const qint32 second = fixture.table.Add("second.exe");
        QTRY_VERIFY_WITH_TIMEOUT(!RowTextOfPid(form.List1, second).isEmpty(), 5000);

        // One process ends and another starts between two polls: the number is the same, but
        // the new process is seen all the same.
        fixture.table.Remove(second);
        const qint32 third = fixture.table.Add("third.exe");
        QTRY_VERIFY_WITH_TIMEOUT(!RowTextOfPid(form.List1, third).isEmpty(), 5000);
        QVERIFY(RowTextOfPid(form.List1, second).isEmpty());

        // Nothing starts or ends: no refresh.
        const int snapshots = fixture.table.snapshots;
        QTest::qWait(1200);
        QCOMPARE(fixture.table.snapshots, snapshots);

        // Auto Set on: a favorite's process that starts gets its affinity by itself.
        QTest::mouseClick(form.Check1, Qt::LeftButton, {}, QPoint(5, 5));
        const qint32 late = fixture.table.Add("late.exe", 0xF);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.table.processes[late].mask, CpuMask::FromBits(0x1), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(RowTextOfPid(form.List1, late), "*Late.exe" + QString(25, ' ') + "0", 5000);
    }

    void watcherWhileHiddenKeepsOnlyTheData()
    {
        FormFixture fixture;
        CountingIconSource icons;
        fixture.icons = &icons;
        fixture.table.Add("first.exe", 0xF, "/bin/sh");
        Form1 &form = fixture.Load();
        QTRY_COMPARE_WITH_TIMEOUT(form.List1->count(), 1, 5000);
        form.windowHandle()->close(); // to the tray
        QVERIFY(!form.isVisible());
        const int iconCalls = icons.calls;
        const qint32 second = fixture.table.Add("second.exe", 0xF, "/bin/sh");
        // The list Set Now reads has it; nothing a window needs (rows, icons) is done.
        QTRY_VERIFY_WITH_TIMEOUT(form.ListedProcesses.contains(second), 5000);
        QVERIFY(RowTextOfPid(form.List1, second).isEmpty());
        QCOMPARE(icons.calls, iconCalls);
        // Shown from the tray: the pane as it is now.
        emit form.TrayIcon->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(!RowTextOfPid(form.List1, second).isEmpty());
        QCOMPARE(form.Label2->text(), QString("Process (2/2)"));
    }

    void aStartedFavoriteIsPinnedInThePollThatSeesIt()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("Game.exe", "1")}));
        fixture.WriteSettings({{"AutoSet", "1"}});
        fixture.table.Add("first.exe");
        Form1 &form = fixture.Load();
        QTRY_COMPARE_WITH_TIMEOUT(form.List1->count(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!form.Timer2.isActive(), 5000);
        const int snapshots = fixture.table.snapshots;
        const qint32 game = fixture.table.Add("game.exe", 0xF);
        const qint32 other = fixture.table.Add("other.exe", 0xF);
        // The poll sets it; the deferred refresh, half a second later, has not run yet.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.table.processes[game].mask, CpuMask::FromBits(0x2), 2000);
        QVERIFY(form.Timer2.isActive());
        QCOMPARE(fixture.table.snapshots, snapshots);
        QCOMPARE(fixture.table.processes[other].mask, CpuMask::FromBits(0xF));
        // Only the started processes were read, one by one.
        QCOMPARE(fixture.table.recordReads, 2);
    }

    void pidReuseIsReadAfresh()
    {
        FormFixture fixture;
        const qint32 pid = fixture.table.Add("alpha.bin");
        fixture.table.Add("other.bin");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        form.List1->setCurrentRow(0);
        QCOMPARE(form.SelectedPid, pid);
        // Between two rebuilds the process ends and another gets its pid.
        fixture.table.Remove(pid);
        fixture.table.Reuse(pid, "beta.bin", 0x3);
        form.RefreshProcessPane();
        QCOMPARE(RowTextOfPid(form.List1, pid), NameField("Beta.bin") + "01");
        QVERIFY(form.List1->selectedItems().isEmpty()); // not the process the user chose
        // The same with the window in the tray.
        form.windowHandle()->close();
        fixture.table.Remove(pid);
        fixture.table.Reuse(pid, "gamma.bin", 0x1);
        form.RefreshProcessList();
        QCOMPARE(form.ListedProcesses.value(pid).name, QString("Gamma.bin"));
        QCOMPARE(form.ListedProcesses.value(pid).affinity, QString("0"));
    }

    void aHiddenRebuildCostsWhatChanged()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("Game.exe", "1")}));
        for (int i = 0; i < 200; ++i)
            fixture.table.Add(QStringLiteral("p%1.bin").arg(i));
        fixture.table.Add("game.exe");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        form.windowHandle()->close(); // to the tray
        const int reads = fixture.table.affinityReads;
        fixture.table.Add("new.bin");
        form.RefreshProcessList();
        // The new process and the favorite's; none of the 200 others.
        QCOMPARE(fixture.table.affinityReads - reads, 2);
        QCOMPARE(form.ListedProcesses.size(), 202);
    }

    void theHiddenListStaysAFullRebuildsList()
    {
        // Random churn while the window is in the tray: starts, ends, pids used again, the
        // favorites' processes moved to other CPUs from outside, threads that differ. After
        // every step the list Set Now reads equals what a full rebuild of the pane reads.
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("Game.exe", "1"), Fav("Tool.bin", "0")}));
        fixture.WriteProgramFile("Hidden.txt", "quiet.bin\r\n");
        const QStringList names{"game.exe", "tool.bin", "quiet.bin", "shell.bin", "helper.bin", "Game.exe"};
        QRandomGenerator random(16);
        for (int i = 0; i < 20; ++i)
            fixture.table.Add(names[random.bounded(int(names.size()))]);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        form.windowHandle()->close();
        const auto data = [&] {
            QStringList rows;
            for (const ProcessListing &row : form.ListedProcesses)
                rows << QStringLiteral("%1 %2 %3").arg(row.pid).arg(row.text).arg(row.incarnation);
            rows.sort();
            return rows;
        };
        for (int step = 0; step < 200; ++step) {
            const QList<qint32> pids = fixture.table.processes.keys();
            const qint32 someone = pids.isEmpty() ? 0 : pids[random.bounded(int(pids.size()))];
            switch (random.bounded(5)) {
            case 0: fixture.table.Add(names[random.bounded(int(names.size()))], 0xF); break;
            case 1: fixture.table.Remove(someone); break;
            case 2:
                fixture.table.Remove(someone);
                fixture.table.Reuse(someone, names[random.bounded(int(names.size()))], 1u + random.bounded(15u));
                break;
            case 3: // another program moves a favorite's process, or one of its threads
                if (form.ListedProcesses.value(someone).favorite) {
                    fixture.table.processes[someone].mask = CpuMask::FromBits(1u + random.bounded(15u));
                    fixture.table.processes[someone].mixedThreads = random.bounded(2) == 1;
                }
                break;
            case 4: form.Command3_Click(); break; // Set Now
            }
            form.RefreshProcessList();
            const QStringList hidden = data();
            form.RefreshProcessPane(); // what the pane reads, everything
            QCOMPARE(data(), hidden);
            form.windowHandle()->close();
        }
    }
};

QTEST_MAIN(TestFavoritesPane)
#include "tst_favoritespane.moc"
