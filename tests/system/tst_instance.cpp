// The real program, started as a user would: one instance per user, and the termination
// signals end it through its own exit.
#include "ProgramRun.h"

#include <QtTest>

#include <csignal>

class TestInstance : public QObject {
    Q_OBJECT
private slots:
    void secondStartEndsAndFirstRunsOn()
    {
        ProgramHome home;
        QVERIFY(home.isValid());
        QProcess first;
        home.start(first);
        QVERIFY2(WaitFor([&] { return QFile::exists(home.socketPath()); }),
                 "the first instance never listened for wake-ups");

        QSettings settings(home.settingsFile(), QSettings::IniFormat);
        const QString hwnd = settings.value("Tallowmere/Hwnd").toString();
        QVERIFY(!hwnd.isEmpty() && hwnd != "0");
        QFile file(home.settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray settingsBefore = file.readAll();
        file.close();

        QProcess second;
        home.start(second);
        QVERIFY2(second.waitForFinished(10000), "the second start did not end");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // The second start wrote nothing, not even its own window id.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), settingsBefore);
        file.close();

        ::kill(first.processId(), SIGTERM);
        QVERIFY(first.waitForFinished(10000));
    }

    void terminationSignalsRunTheRealExit_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationSignalsRunTheRealExit()
    {
        QFETCH(int, signal);
        ProgramHome home;
        QProcess program;
        home.start(program);
        QVERIFY(WaitFor([&] { return QFile::exists(home.socketPath()); }));
        ::kill(program.processId(), signal);
        QVERIFY2(program.waitForFinished(10000), "the program did not end on the signal");
        // Killed by the signal it would be a crash exit; through its own exit it ends with 0
        // and gives the instance lock back.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(home.lockPath()));
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
