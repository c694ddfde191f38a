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
        QCOMPARE(fixture.table.setCalls[0].mask, 0x2u);
        QCOMPARE(fixture.table.snapshots, snapshots + 1); // refreshed once to show it
        QCOMPARE(RowTextOfPid(form.List1, game), "*Game.exe" + QString(25, ' ') + "1");
        QCOMPARE(RowTextOfPid(form.List1, game2), "*Game.exe" + QString(25, ' ') + "1");
        QVERIFY(form.Timer1.isActive());

        // Nothing left to set: no call and no refresh.
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QCOMPARE(fixture.table.setCalls.size(), 1);
        QCOMPARE(fixture.table.snapshots, snapshots + 1);

        // A failing set is not reported.
        fixture.table.processes[game].mask = 0xF;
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
        fixture.table.processes[game].mask = 0xF;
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
        fixture.table.processes[game].mask = 0xF;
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
        QTRY_COMPARE_WITH_TIMEOUT(fixture.table.processes[game].mask, 0x2u, 5000);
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
        QTRY_COMPARE_WITH_TIMEOUT(fixture.table.processes[late].mask, 0x1u, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(RowTextOfPid(form.List1, late), "*Late.exe" + QString(25, ' ') + "0", 5000);
    }

    void watcherWhileHiddenRebuildsOnlyTheList()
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
        QTRY_VERIFY_WITH_TIMEOUT(!RowTextOfPid(form.List1, second).isEmpty(), 5000);
        QCOMPARE(icons.calls, iconCalls); // no icons painted for a window nobody sees
        QCOMPARE(form.Label2->text(), QString("Process (2/2)"));
    }
};

QTEST_MAIN(TestFavoritesPane)
#include "tst_favoritespane.moc"
