// The CPU panel and the tray icon on a real main window, with CPU counters of the test's own.
#include "FormFixture.h"
#include "MessageBoxAnswer.h"
#include "StatFile.h"
#include "window/PictureBox.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {

bool Lit(const PictureBox *graph, int cpu, int row)
{
    const int x = QList<int>{0, 18, 35, 52}[cpu] + 8;
    return graph->image().pixelColor(x, row).green() > 200;
}

} // namespace

class TestCpuPanel : public QObject {
    Q_OBJECT
private slots:
    void setUpFailures_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("counters unreadable") << QByteArray() << "Windows Performance Service disabled or broken?";
        QTest::newRow("no line for any CPU") << QByteArray("cpu  1 2 3 4\nintr 5\n") << "CPU usage query failed!";
    }
    void setUpFailures()
    {
        QFETCH(QByteArray, content);
        FormFixture fixture;
        QTemporaryDir dir;
        fixture.procStatPath = dir.filePath("stat");
        if (!content.isNull()) {
            QFile file(fixture.procStatPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Form1 &form = fixture.Create();
        QSignalSpy ended(&form, &Form1::programEnded);
        MessageBoxAnswer answer;
        form.Load();
        QTEST(answer.texts().value(0), "message");
        QCOMPARE(answer.seen.size(), 1);
        QVERIFY(form.StartAborted);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!form.TrayIcon); // no tray icon left behind
        QVERIFY(!form.isVisible());
        QVERIFY(!form.Timer1.isActive() && !form.Timer3.isActive());
        // Of all settings only the window id, stored before the set-up, was written.
        QSettings settings(fixture.home.settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.allKeys(), QStringList{"Tallowmere/Hwnd"});
    }

    void ticksAndAverages()
    {
        FormFixture fixture;
        StatFile stat;
        fixture.procStatPath = stat.path();
        Form1 &form = fixture.Load();
        form.Timer3.stop(); // the test ticks by hand
        QCOMPARE(form.OnlineCpus, CpuMask::Range(0, 3));
        // After the start-up reset: dashes until the next tick.
        QCOMPARE(form.CPUTTL->text(), QString("------"));
        QCOMPARE(form.LblElapsed->text(), QString("--:--:--:--"));
        QCOMPARE(form.AvgUse[0]->text(), QString("------"));
        QCOMPARE(form.SampleCount, 0.0);

        // CPU 0 fully busy, CPU 1 a quarter, CPU 2 idle, CPU 3 half.
        stat.Write(Stat({{100, 0}, {25, 75}, {0, 100}, {50, 50}}));
        form.SampleTick();
        QCOMPARE(form.SampleCount, 1.0);
        QCOMPARE(form.AvgUse[0]->text(), QString("100.00 %"));
        QCOMPARE(form.AvgUse[1]->text(), QString("25.00 %"));
        QCOMPARE(form.AvgUse[2]->text(), QString("0.00 %"));
        QCOMPARE(form.CPUTTL->text(), QString("43.8 %")); // 43.75 rounds away from zero
        QVERIFY(Lit(form.VertGraph, 0, 0));   // 100 %: lit to the top
        QVERIFY(!Lit(form.VertGraph, 2, 60)); // 0 %: unlit to the bottom
        QVERIFY(Lit(form.VertGraph, 3, 41) && !Lit(form.VertGraph, 3, 26)); // 50 %: lit from row 30 down
        QVERIFY(form.Meter[0]->image().pixelColor(48, 4).red() > 150); // the full bar reaches red
        QCOMPARE(form.Meter[2]->image().pixelColor(2, 4), form.Meter[2]->image().pixelColor(48, 4));

        // Second tick: CPU 0 idle, so its average is 50 %.
        stat.Write(Stat({{100, 100}, {50, 150}, {0, 200}, {100, 100}}));
        form.SampleTick();
        QCOMPARE(form.AvgUse[0]->text(), QString("50.00 %"));
        QCOMPARE(form.AvgUse[1]->text(), QString("25.00 %"));
        QVERIFY(!Lit(form.VertGraph, 0, 59));

        // Reset: the next tick's values are the averages.
        QTest::mouseClick(form.Command11, Qt::LeftButton);
        QCOMPARE(form.AvgUse[0]->text(), QString("------"));
        QVERIFY(form.Timer3.isActive());
        form.Timer3.stop();
        stat.Write(Stat({{110, 190}, {50, 250}, {100, 200}, {100, 200}}));
        form.SampleTick();
        QCOMPARE(form.AvgUse[0]->text(), QString("10.00 %"));
        QCOMPARE(form.AvgUse[2]->text(), QString("100.00 %"));
        QCOMPARE(form.LblElapsed->text(), QString("00:00"));
    }

    void panelRestsWhileTheWindowIsAway()
    {
        FormFixture fixture;
        StatFile stat;
        fixture.procStatPath = stat.path();
        Form1 &form = fixture.Load();
        form.Timer3.stop();
        form.windowHandle()->close(); // to the tray
        stat.Write(Stat({{100, 0}, {100, 0}, {100, 0}, {100, 0}}));
        form.SampleTick();
        QCOMPARE(form.CpuUsageNow[0], 100.0);         // sampled
        QCOMPARE(form.AvgUse[0]->text(), QString("------")); // not drawn
        QCOMPARE(form.TrayIcon->icon().pixmap(32).toImage().pixelColor(15, 20), QColor(255, 0, 0)); // the tray is
    }

    void oneCpu()
    {
        FormFixture fixture;
        fixture.table.online = CpuMask::Range(0, 0);
        StatFile stat;
        fixture.procStatPath = stat.path();
        Form1 &form = fixture.Load();
        form.Timer3.stop();
        QCOMPARE(form.OnlineCpus, CpuMask::Range(0, 0));
        for (QLabel *label : {form.LblCore2, form.LblCore3, form.LblCore2A, form.LblCore3A})
            QVERIFY(!label->isEnabled());
        QVERIFY(form.Check11[0]->isEnabled() && !form.Check11[1]->isEnabled());
        stat.Write(Stat({{30, 70}, {100, 0}, {100, 0}, {100, 0}}));
        form.SampleTick();
        QCOMPARE(form.CPUTTL->text(), QString("30.0 %")); // the total is CPU 0 alone
        QCOMPARE(form.AvgUse[1]->text(), QString("0"));
        QVERIFY(!form.AvgUse[1]->isEnabled());
        QVERIFY(!Lit(form.VertGraph, 1, 60)); // columns of missing CPUs stay unlit
    }

    void trayIconAndMenus()
    {
        FormFixture fixture;
        Form1 &form = fixture.Load();
        QVERIFY(form.TrayIcon);
        QCOMPARE(form.TrayIcon->toolTip(), QString("Corvane By Pellworth"));
        QCOMPARE(form.TrayIcon->contextMenu(), form.mnuFile);
        QStringList items;
        for (const QAction *action : form.mnuFile->actions())
            items << (action->isSeparator() ? QString("-") : action->text());
        QCOMPARE(items, (QStringList{"Auto Set Favorites", "-", "Set Favorites Now", "-", "Exit Corvane"}));
        QVERIFY(form.MnuSetFav->isCheckable());

        QStringList colours;
        for (const QAction *action : form.mnuTrayIconColor->actions())
            colours << action->text();
        QCOMPARE(colours, (QStringList{"Black", "Blue", "Cyan", "Green", "Purple", "Red", "White", "Yellow"}));
        QVERIFY(form.ColurPik[5]->isChecked()); // red at start
        form.ColurPik[3]->trigger();
        QCOMPARE(form.TrayColorIndex, 3);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(form.ColurPik[i]->isChecked(), i == 3);
        QCOMPARE(form.ShowTrayColr->palette().color(QPalette::Window), QColor(0, 255, 0));

        // The same picture is not handed over again.
        form.UpdateTrayIcon(100);
        const qint64 shown = form.TrayIcon->icon().cacheKey();
        QCOMPARE(form.TrayIcon->icon().pixmap(32).toImage().pixelColor(15, 15), QColor(0, 255, 0));
        form.UpdateTrayIcon(99.9); // the same full gauge
        QCOMPARE(form.TrayIcon->icon().cacheKey(), shown);
        form.TrayAsNum->setChecked(true);
        form.UpdateTrayIcon(99.9); // the next tick follows the box: now "100"
        QVERIFY(form.TrayIcon->icon().cacheKey() != shown);

        // The colour button opens the colour menu.
        QTest::mouseClick(form.Command14, Qt::LeftButton);
        QTRY_VERIFY(form.mnuTrayIconColor->isVisible());
        form.mnuTrayIconColor->close();
    }

    void trayActivationShowsTheWindow_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("shows");
        // An XEmbed tray reports a double-click (its single clicks are taken before Qt sees
        // them, below); a StatusNotifierItem host reports its Activate as a trigger.
        QTest::newRow("double-click") << int(QSystemTrayIcon::DoubleClick) << true;
        QTest::newRow("host's Activate") << int(QSystemTrayIcon::Trigger) << true;
        QTest::newRow("middle button") << int(QSystemTrayIcon::MiddleClick) << false;
    }
    void trayActivationShowsTheWindow()
    {
        QFETCH(int, reason);
        QFETCH(bool, shows);
        FormFixture fixture;
        fixture.table.Add("a.bin");
        Form1 &form = fixture.Load();
        form.windowHandle()->close();
        QVERIFY(!form.isVisible());
        const int snapshots = fixture.table.snapshots;
        emit form.TrayIcon->activated(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(form.isVisible(), shows);
        QCOMPARE(fixture.table.snapshots, snapshots + (shows ? 1 : 0)); // the process pane was refreshed
        form.mnuExit->trigger();
        QVERIFY(form.HasEnded());
        QVERIFY(!form.TrayIcon);
    }

    void xembedTrayClicks()
    {
        // The icon's window in an XEmbed tray is a widget Qt names "QSystemTrayIconSys".
        struct TrayWindow : QWidget {
            int presses = 0;
            void mousePressEvent(QMouseEvent *) override { ++presses; }
        } trayWindow;
        trayWindow.setObjectName("QSystemTrayIconSys");
        FormFixture fixture;
        Form1 &form = fixture.Load();
        form.windowHandle()->close();
        const auto send = [&](QEvent::Type type, Qt::MouseButton button) {
            QMouseEvent event(type, QPointF(5, 5), QPointF(40, 50), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button, {});
            QApplication::sendEvent(&trayWindow, &event);
        };
        // A single click does nothing: Qt never hears of the press.
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::LeftButton);
        QCOMPARE(trayWindow.presses, 0);
        QVERIFY(!form.isVisible());
        // The right button opens the menu on its release, not on its press.
        send(QEvent::MouseButtonPress, Qt::RightButton);
        QVERIFY(!form.mnuFile->isVisible());
        send(QEvent::MouseButtonRelease, Qt::RightButton);
        QTRY_VERIFY(form.mnuFile->isVisible());
        form.mnuFile->close();
    }
};

QTEST_MAIN(TestCpuPanel)
#include "tst_cpupanel.moc"
