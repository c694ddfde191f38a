// The life of the main window: start-up, the close box, the real exit, and a second start
// waking this instance.
#include "FakeProcessTable.h"
#include "ProgramRun.h"
#include "window/Form1.h"

#include <QSignalSpy>
#include <QtTest>

// Each test builds a Form1 over the in-process fake process table and a program home that init
// replaces, so no settings or files carry over from one test to the next.
class TestForm1Life : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ProgramHome> m_home;
    FakeProcessTable m_table;
    bool m_trayHost = true; // the offscreen platform has none: the tests say whether there is one

    // The tray check is a lambda that reads m_trayHost on every call, so a test can change it
    // after the form exists and the form sees the new answer.
    std::unique_ptr<Form1> MakeForm()
    {
        Platform platform{m_table, m_home->programPath(), m_home->runtimeFolder()};
        platform.trayAvailable = [this] { return m_trayHost; };
        return std::make_unique<Form1>(platform);
    }

private slots:
    // QtTest runs this before every test function: the tray host is reset to present and the home
    // is replaced.
    void init()
    {
        m_trayHost = true;
        m_home = std::make_unique<ProgramHome>();
        // Points user-scope INI settings at the fresh home's config folder, so QSettings written
        // there stay inside this run's home.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home->configFolder());
    }

    void closeBoxHidesAndRealExitEnds()
    {
        auto form = MakeForm();
        QSignalSpy ended(form.get(), &Form1::programEnded);
        form->Load();
        QVERIFY(!form->StartAborted);
        QVERIFY(form->LoadComplete);
        QVERIFY(form->isVisible());
        QVERIFY(form->Timer1.isActive());

        form->windowHandle()->close(); // as the window system's close box does
        QVERIFY(!form->isVisible());
        QCOMPARE(ended.count(), 0);
        QVERIFY(form->Timer1.isActive()); // the program lives on in the tray

        // After the real exit the form reports itself ended, emits programEnded exactly once and
        // stops all three timers.
        form->RealExit();
        QCOMPARE(ended.count(), 1);
        QVERIFY(form->HasEnded());
        QVERIFY(!form->Timer1.isActive());
        QVERIFY(!form->Timer2.isActive());
        QVERIFY(!form->Timer3.isActive());
        form->RealExit(); // a second request changes nothing
        QCOMPARE(ended.count(), 1);
    }

    void loadStoresTheWindowId()
    {
        auto form = MakeForm();
        form->Load();
        QSettings settings(m_home->settingsFile(), QSettings::IniFormat);
        // The stored id is the decimal text of winId().
        QCOMPARE(settings.value("Tallowmere/Hwnd").toString(), QString::number(form->winId()));
        QCOMPARE(form->AppFolder, m_home->programFolder() + "/");
        QVERIFY(QFileInfo(form->CacheFolder).isDir());
        form->RealExit();
    }

    void secondStartWakesTheHiddenWindow_data()
    {
        QTest::addColumn<bool>("hwndMissing");
        QTest::newRow("window id stored") << false;
        QTest::newRow("window id missing") << true;
    }
    void secondStartWakesTheHiddenWindow()
    {
        QFETCH(bool, hwndMissing);
        auto form = MakeForm();
        form->Load();
        form->windowHandle()->close();
        QVERIFY(!form->isVisible());
        const QPoint placeBefore = form->pos();
        // Removing the stored id checks that the second start still reaches the hidden window
        // without it; the check at the end shows the key is not written back.
        if (hwndMissing) {
            QSettings settings(m_home->settingsFile(), QSettings::IniFormat);
            settings.remove("Tallowmere/Hwnd");
        }

        // A separate process is started from the same home; it must end by itself, normally and
        // with code 0, before the first window is checked.
        QProcess second;
        m_home->start(second);
        QVERIFY2(WaitFor([&] { return second.state() == QProcess::NotRunning; }), "the second start did not end");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        // The first window comes back unminimised and at the place it had when hidden.
        QVERIFY2(WaitFor([&] { return form->isVisible(); }), "the first window was not shown");
        QCOMPARE(form->windowState() & Qt::WindowMinimized, Qt::WindowNoState);
        QCOMPARE(form->pos(), placeBefore);
        QVERIFY(!form->HasEnded());
        QSettings settings(m_home->settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.contains("Tallowmere/Hwnd"), !hwndMissing);
        form->RealExit();
    }

    void minimisingHides()
    {
        auto form = MakeForm();
        form->Load();
        form->setWindowState(Qt::WindowMinimized);
        // QTRY_VERIFY retries until the window is hidden, as the hiding need not be done by the
        // time setWindowState returns.
        QTRY_VERIFY(!form->isVisible());
        form->ShowMainWindow();
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowState() & Qt::WindowMinimized, Qt::WindowNoState);
        form->RealExit();
    }

    void withoutATrayHostTheWindowStaysInReach()
    {
        // Set before MakeForm, so the form sees no tray host from the start.
        m_trayHost = false;
        auto form = MakeForm();
        QSignalSpy ended(form.get(), &Form1::programEnded);
        form->Load();
        // The close box and minimising leave the window on the taskbar, never hidden.
        form->windowHandle()->close();
        QVERIFY(form->isVisible());
        QVERIFY(form->isMinimized());
        QCOMPARE(ended.count(), 0);
        form->ShowMainWindow();
        form->setWindowState(Qt::WindowMinimized);
        QVERIFY(form->isVisible());
        QVERIFY(form->isMinimized());

        // A tray host that comes later takes the window again.
        m_trayHost = true;
        // Shown first so the close below starts from a visible window; with the host now present
        // the close hides it.
        form->ShowMainWindow();
        form->windowHandle()->close();
        QVERIFY(!form->isVisible());

        // Ctrl+Q ends the program from the window, tray or not.
        m_trayHost = false;
        form->ShowMainWindow();
        form->activateWindow();
        // The shortcut only fires in an active window, so the test waits for activation before
        // sending Ctrl+Q.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(ended.count(), 1);
        QVERIFY(form->HasEnded());
    }

    void startedMinimisedWithoutATrayHost()
    {
        m_trayHost = false;
        // MiniMe set to 1 is written before the form is made; with no tray host the window starts
        // minimised yet stays visible.
        QSettings(m_home->settingsFile(), QSettings::IniFormat).setValue("Tallowmere/MiniMe", "1");
        auto form = MakeForm();
        form->Load();
        QVERIFY(form->isVisible());
        QVERIFY(form->isMinimized());
        form->RealExit();
    }
};

QTEST_MAIN(TestForm1Life)
#include "tst_form1life.moc"
