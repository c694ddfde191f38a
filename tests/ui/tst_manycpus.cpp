// The window on machines with more than four CPUs: every CPU can be seen and chosen. With four
// or fewer, the four boxes and the picker stay as they always were.
#include "FormFixture.h"
#include "Inspect.h"
#include "StatFile.h"
#include "favorites/FavoritesStore.h"
#include "window/CpuGrid.h"
#include "window/Form2.h"
#include "window/ListWidgets.h"
#include "window/PictureBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

CpuMask Cpus(const QString &list)
{
    return *ParseCpuList(list);
}

Form2 *OpenPicker(Form1 &form, int row)
{
    QTest::mouseClick(form.List2->viewport(), Qt::RightButton, {},
                      form.List2->visualItemRect(form.List2->item(row)).center());
    return form.Picker;
}

void Choose(CpuGrid *grid, const CpuMask &cpus)
{
    QTest::mouseClick(grid->findChild<QPushButton *>("CpuNone"), Qt::LeftButton);
    for (const int cpu : cpus.Cpus())
        QTest::mouseClick(grid->Box(cpu), Qt::LeftButton);
}

// Where the test leaves its pictures of the window, for a person to look at.
QString ScreenshotPath(const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-screenshots");
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

} // namespace

class TestManyCpus : public QObject {
    Q_OBJECT
private slots:
    void layoutByCpuCount_data()
    {
        QTest::addColumn<QString>("online");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QString>("boxes"); // the four boxes: '1' enabled, '0' not
        QTest::newRow("one") << "0" << false << "1000";
        QTest::newRow("two") << "0-1" << false << "1100";
        QTest::newRow("four") << "0-3" << false << "1111";
        QTest::newRow("four with a gap") << "0-1,3" << false << "1101";
        QTest::newRow("five") << "0-4" << true << "";
        QTest::newRow("sixteen") << "0-15" << true << "";
        QTest::newRow("sixteen with a gap") << "0-7,9-15" << true << "";
        QTest::newRow("sixty-four") << "0-63" << true << "";
    }
    void layoutByCpuCount()
    {
        QFETCH(QString, online);
        QFETCH(bool, grid);
        QFETCH(QString, boxes);
        FormFixture fixture;
        fixture.table.online = Cpus(online);
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({FavoriteEntry("Game.bin", "0")}));
        Form1 &form = fixture.Load();
        QCOMPARE(form.CpuChoice != nullptr, grid);
        Form2 *picker = OpenPicker(form, 0);
        QVERIFY(picker);
        QCOMPARE(picker->Grid != nullptr, grid);
        if (!grid) {
            QString enabled;
            for (int cpu = 0; cpu < 4; ++cpu) {
                QVERIFY(form.Check11[cpu]->isVisible());
                QCOMPARE(picker->Check1[cpu]->isEnabled(), form.Check11[cpu]->isEnabled());
                enabled += form.Check11[cpu]->isEnabled() ? u'1' : u'0';
            }
            QCOMPARE(enabled, boxes);
            QCOMPARE(picker->size(), QSize(115, 114)); // the picker as it always was
            return;
        }
        for (int cpu = 0; cpu < 4; ++cpu)
            QVERIFY(!form.Check11[cpu]->isVisible());
        QVERIFY(form.CpuChoice->isVisible());
        QVERIFY(form.CpuChoice->geometry().right() < form.Command5->geometry().left()); // beside Apply, not under it
        // A box for every online CPU in its own cell, none for a CPU offline.
        const CpuMask cpus = Cpus(online);
        for (int cpu = 0; cpu <= cpus.Highest(); ++cpu) {
            QCOMPARE(picker->Grid->Box(cpu) != nullptr, cpus.Has(cpu));
            if (cpus.Has(cpu))
                QCOMPARE(picker->Grid->Box(cpu)->pos().x(), picker->Grid->Box(cpu % 8)->pos().x());
        }
        QVERIFY(picker->Label1->geometry().top() >= picker->Grid->geometry().bottom());
        QVERIFY(picker->width() < form.width());
    }

    // Apply gives the process exactly the CPUs chosen in the grid; the row shows them.
    void applyChosenCpus()
    {
        FormFixture fixture;
        fixture.table.online = Cpus("0-15");
        const qint32 game = fixture.table.Add("game.bin", 0xFFFF);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        form.List1->setCurrentRow(RowOfPid(form.List1, game));
        QCOMPARE(form.CpuChoice->Chosen(), Cpus("0-15")); // the selected process's CPUs
        QCOMPARE(form.CpuChoice->text(), QString("CPUs: 0-15"));
        QTest::mouseClick(form.CpuChoice, Qt::LeftButton);
        QVERIFY(form.CpuChoice->Popup());
        Choose(form.CpuChoice->Popup()->findChild<CpuGrid *>(), Cpus("8-15"));
        QCOMPARE(form.CpuChoice->text(), QString("CPUs: 8-15"));
        form.CpuChoice->Popup()->close();
        QTest::mouseClick(form.Command5, Qt::LeftButton);
        QCOMPARE(fixture.table.processes[game].mask, Cpus("8-15"));
        QVERIFY(RowTextOfPid(form.List1, game).endsWith("8-15"));
        // "All" and "None".
        QTest::mouseClick(form.CpuChoice, Qt::LeftButton);
        auto *grid = form.CpuChoice->Popup()->findChild<CpuGrid *>();
        QTest::mouseClick(grid->findChild<QPushButton *>("CpuAll"), Qt::LeftButton);
        QCOMPARE(form.CpuChoice->Chosen(), Cpus("0-15"));
        QTest::mouseClick(grid->findChild<QPushButton *>("CpuNone"), Qt::LeftButton);
        QCOMPARE(form.CpuChoice->text(), QString("CPUs: none"));
    }

    // The picker edits a favorite to any set; the file keeps its columns.
    void pickerEditsAFavorite()
    {
        FormFixture fixture;
        fixture.table.online = Cpus("0-15");
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({FavoriteEntry("Game.bin", "0123")}));
        Form1 &form = fixture.Load();
        form.List2->item(0)->setSelected(true);
        Form2 *picker = OpenPicker(form, 0);
        QVERIFY(picker && picker->Grid);
        QCOMPARE(picker->Grid->Chosen(), Cpus("0-3")); // the favorite's CPUs
        Choose(picker->Grid, Cpus("8-15"));
        QTest::mouseClick(picker->Label1, Qt::LeftButton);
        QTRY_VERIFY(!form.Picker);
        QCOMPARE(Rows(form.List2), QStringList{FavoriteEntry("Game.bin", "8-15")});
        QCOMPARE(FavoriteEntry("Game.bin", "8-15").indexOf("8-15"), 34); // the text stands from column 35
        form.RealExit();
        QCOMPARE(fixture.ReadProgramFile("MyFav.Affinity"), CrLfFile({FavoriteEntry("Game.bin", "8-15")}));
    }

    // Set Now compares sets: a process on all sixteen CPUs is not on "0123"; a favorite
    // narrowed by the process's cpuset is set once, not at every change.
    void setNowComparesSets()
    {
        FormFixture fixture;
        fixture.table.online = Cpus("0-15");
        fixture.WriteProgramFile("MyFav.Affinity",
                                 CrLfFile({FavoriteEntry("Game.bin", "0123"), FavoriteEntry("Boxed.bin", "0-7")}));
        const qint32 game = fixture.table.Add("game.bin", 0xFFFF);
        const qint32 boxed = fixture.table.Add("boxed.bin", 0x3);
        fixture.table.processes[boxed].cpuset = Cpus("0-3");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        form.Command3_Click();
        QCOMPARE(fixture.table.processes[game].mask, Cpus("0-3"));
        QCOMPARE(fixture.table.processes[boxed].mask, Cpus("0-3"));
        const int sets = int(fixture.table.setCalls.size());
        form.Command3_Click();
        form.Command3_Click();
        QCOMPARE(int(fixture.table.setCalls.size()), sets); // nothing set again
    }

    // The graph has a column for every CPU; the total is the whole machine's.
    void panelShowsEveryCpu_data()
    {
        QTest::addColumn<int>("cpus");
        QTest::newRow("sixteen") << 16;
        QTest::newRow("sixty-four") << 64;
    }
    void panelShowsEveryCpu()
    {
        QFETCH(int, cpus);
        FormFixture fixture;
        fixture.table.online = CpuMask::Range(0, cpus - 1);
        StatFile stat(cpus);
        fixture.procStatPath = stat.path();
        Form1 &form = fixture.Load();
        form.Timer3.stop();
        form.SampleTick();
        // The first half of the CPUs busy, the others idle; CPU 1 half busy.
        std::vector<std::pair<quint64, quint64>> ticks;
        for (int cpu = 0; cpu < cpus; ++cpu)
            ticks.push_back(cpu < cpus / 2 ? std::pair<quint64, quint64>{100, 0} : std::pair<quint64, quint64>{0, 100});
        ticks[1] = {50, 50};
        stat.Write(Stat(ticks));
        form.SampleTick();
        QCOMPARE(form.CPUTTL->text(), QString("%1 %").arg(100.0 * (cpus / 2 - 0.5) / cpus, 0, 'f', 1));
        QCOMPARE(form.findChild<QLabel *>("Label6_0")->text(), QString("0-%1").arg(cpus - 1));
        QVERIFY(!form.LblCore2->isVisible() && !form.LblCore3->isVisible());
        const QImage graph = form.VertGraph->image();
        const auto lit = [&](int cpu, int row) {
            const int left = cpu * graph.width() / cpus;
            return graph.pixelColor(left, row).green() > 200;
        };
        QVERIFY(lit(0, 0));                  // busy: lit to the top
        QVERIFY(!lit(1, 26) && lit(1, 41));  // half busy: lit from row 30 down
        QVERIFY(lit(cpus / 2 - 1, 0));       // the last busy one
        QVERIFY(!lit(cpus / 2, 41));         // the first idle one
        QVERIFY(!lit(cpus - 1, 41));         // the last CPU has a column of its own
        QCOMPARE(form.AvgUse[3]->text(), QString("50.00 %")); // averages stay with CPUs 0 to 3 (the first tick read 0)
    }

    // Pictures of the window, the grid and the picker with 16 and 64 CPUs.
    void screenshots_data()
    {
        QTest::addColumn<int>("cpus");
        QTest::newRow("16") << 16;
        QTest::newRow("64") << 64;
    }
    void screenshots()
    {
        QFETCH(int, cpus);
        FormFixture fixture;
        fixture.table.online = CpuMask::Range(0, cpus - 1);
        fixture.WriteProgramFile("MyFav.Affinity",
                                 CrLfFile({FavoriteEntry("Blender", "8-15"), FavoriteEntry("Game.bin", "0123")}));
        fixture.table.Add("blender", 0xFF00);
        const qint32 game = fixture.table.Add("game.bin", 0xF);
        fixture.table.Add("make", cpus == 64 ? ~quint64(0) : 0xFFFF);
        StatFile stat(cpus);
        fixture.procStatPath = stat.path();
        Form1 &form = fixture.Load();
        form.Timer3.stop();
        form.SampleTick();
        form.RefreshProcessPane();
        form.List1->setCurrentRow(RowOfPid(form.List1, game));
        QVERIFY(form.grab().save(ScreenshotPath(QStringLiteral("cpus-%1-window.png").arg(cpus))));
        QTest::mouseClick(form.CpuChoice, Qt::LeftButton);
        QVERIFY(form.CpuChoice->Popup()->grab().save(ScreenshotPath(QStringLiteral("cpus-%1-grid.png").arg(cpus))));
        form.CpuChoice->Popup()->close();
        form.List2->item(0)->setSelected(true);
        Form2 *picker = OpenPicker(form, 0);
        QVERIFY(picker);
        QVERIFY(picker->grab().save(ScreenshotPath(QStringLiteral("cpus-%1-picker.png").arg(cpus))));
        picker->close();
        // The CPU panel with every CPU at a usage of its own.
        std::vector<std::pair<quint64, quint64>> ticks;
        for (int cpu = 0; cpu < cpus; ++cpu)
            ticks.push_back({quint64(cpu * 7 % 11) * 10, 100 - quint64(cpu * 7 % 11) * 10});
        stat.Write(Stat(ticks));
        form.SampleTick();
        QTest::mouseClick(form.Command13, Qt::LeftButton);
        QVERIFY(form.cpuOptions->isVisible());
        QVERIFY(form.grab().save(ScreenshotPath(QStringLiteral("cpus-%1-panel.png").arg(cpus))));
    }
};

QTEST_MAIN(TestManyCpus)
#include "tst_manycpus.moc"
