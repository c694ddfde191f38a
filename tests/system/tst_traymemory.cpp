// 10,000 tray pictures handed to a real tray host leave the program's memory flat.
#include "FormFixture.h"
#include "XSession.h"

#include <QCheckBox>
#include <QSystemTrayIcon>
#include <QtTest>

#include <unistd.h>

namespace {
// Resident memory of this process, in KiB.
qint64 ResidentKiB()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * ::sysconf(_SC_PAGESIZE) / 1024;
}

XSession *g_session = nullptr;
} // namespace

class TestTrayMemory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(g_session->isValid(), qPrintable(g_session->error()));
        QVERIFY2(WaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }), "no tray host came up");
    }

    void trayUpdatesLeaveMemoryFlat()
    {
        FormFixture fixture;
        Form1 &form = fixture.Load();
        QVERIFY(form.TrayIcon && form.TrayIcon->isVisible());
        form.windowHandle()->close(); // living in the tray
        form.Timer3.stop();            // only the updates below
        int update = 0;
        const auto run = [&](int count) {
            for (int i = 0; i < count; ++i, ++update) {
                form.TrayAsNum->setChecked(update % 3 == 0);
                form.UpdateTrayIcon(update % 101); // every picture differs from the one before
                if (update % 50 == 0)
                    QCoreApplication::processEvents(); // let the tray host's side be drawn
            }
            QCoreApplication::processEvents();
        };
        run(2000); // warm-up: caches, the tray window, the allocator
        const qint64 before = ResidentKiB();
        run(10000);
        const qint64 after = ResidentKiB();
        run(10000);
        const qint64 later = ResidentKiB();
        qInfo("resident memory after warm-up %lld KiB, after 10000 more tray updates %lld KiB (growth %lld KiB), "
              "after 10000 more %lld KiB (growth %lld KiB)",
              before, after, after - before, later, later - after);
        QVERIFY2(after - before < 1024, "memory grew by 1 MiB or more");
        // A steady leak of some tens of bytes an update stays under the mark above for a while;
        // a second round shows whether the growth goes on.
        QVERIFY2(later - after < 256, "memory keeps growing with every tray update");
    }
};

int main(int argc, char *argv[])
{
    XSession session;
    g_session = &session;
    qputenv("DISPLAY", session.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestTrayMemory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_traymemory.moc"
