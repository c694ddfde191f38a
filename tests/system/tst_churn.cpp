// Process churn: while the process pane refreshes and Set Now runs in a loop, thousands of
// short-lived processes and threads start and end. Nothing crashes, no file descriptor is
// left open, and no process that is not a favorite gets another affinity.
#include "ChildProcess.h"
#include "CountingIconSource.h"
#include "ProgramRun.h"
#include "favorites/FavoritesStore.h"
#include "process/Affinity.h"
#include "process/LinuxProcessServices.h"
#include "window/Form1.h"
#include "window/ListWidgets.h"

#include <QCheckBox>
#include <QThreadPool>
#include <QtTest>

namespace {
QStringList OpenDescriptors()
{
    // Qt's pooled worker threads hold a wake-up descriptor each until they expire; ending
    // them leaves only what is really open.
    QThreadPool::globalInstance()->waitForDone();
    QStringList open;
    const QDir fds("/proc/self/fd");
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        open << fd + " " + QFile::symLinkTarget(fds.filePath(fd));
    return open;
}
} // namespace

class TestChurn : public QObject {
    Q_OBJECT
private slots:
    void churnWhileRefreshingAndSetting()
    {
        const quint32 allowed = AllowedMask() & 0xF;
        const quint32 wanted = 1u << (31 - qCountLeadingZeroBits(allowed));
        QVERIFY2(wanted != allowed, "needs two CPUs to tell a set affinity from the inherited one");
        ProgramHome home;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.configFolder());
        QFile favorites(home.programFolder() + "/MyFav.Affinity");
        QVERIFY(favorites.open(QIODevice::WriteOnly));
        favorites.write((FavoriteEntry("Corvane-churn-favorite", AffinityTexts[wanted]) + "\r\n").toUtf8());
        favorites.close();
        QSettings(home.settingsFile(), QSettings::IniFormat).setValue("Tallowmere/AutoSet", "1");
        QTemporaryDir folder;
        ChildProcess favorite(CopyTestChild(folder.path(), "corvane-churn-favorite"), {"--threads", "2"});
        ChildProcess bystander(CopyTestChild(folder.path(), "corvane-churn-bystander"), {"--threads", "2"});
        QVERIFY(favorite.started() && bystander.started());
        const quint32 bystanderMask = ThreadMask(bystander.pid());

        LinuxProcessServices services;
        NoIconSource icons;
        Form1 form(Platform{services, home.programPath(), home.runtimeFolder(), &icons});
        form.Load();
        // Warm-up: what Qt opens once and keeps (its worker threads' wake-up descriptors,
        // those of its child-process watching) is open before the count.
        QProcess warmUp;
        warmUp.start(CopyTestChild(folder.path(), "corvane-churn-warm-up"), {"--churn", "10"});
        for (int round = 0; round < 20 || warmUp.state() != QProcess::NotRunning; ++round) {
            form.RefreshProcessPane();
            form.Command3_Click();
            QCoreApplication::processEvents();
            warmUp.waitForFinished(1);
        }
        const QStringList descriptorsBefore = OpenDescriptors();

        int rounds = 0;
        QString churnResult;
        {
            QProcess churn;
            churn.start(CopyTestChild(folder.path(), "corvane-churn"), {"--churn", "5000"});
            QVERIFY(churn.waitForStarted(5000));
            while (churn.state() != QProcess::NotRunning) {
                form.RefreshProcessPane();
                form.Command3_Click();
                QCoreApplication::processEvents(); // the watcher's timers too
                churn.waitForFinished(1);
                ++rounds;
            }
            churnResult = QString::fromLatin1(churn.readAllStandardOutput()).trimmed();
            QCOMPARE(churn.exitStatus(), QProcess::NormalExit);
        }
        form.RefreshProcessPane();
        const QStringList descriptorsAfter = OpenDescriptors();
        qInfo("%d refresh and Set Now rounds while 5000 processes and 1000 threads came and went; "
              "open descriptors %lld before, %lld after",
              rounds, qlonglong(descriptorsBefore.size()), qlonglong(descriptorsAfter.size()));

        QCOMPARE(churnResult, QString("churned 0")); // none of them saw its affinity changed
        QStringList opened = descriptorsAfter, closed = descriptorsBefore;
        for (const QString &fd : descriptorsBefore)
            opened.removeAll(fd);
        for (const QString &fd : descriptorsAfter)
            closed.removeAll(fd);
        QVERIFY2(opened.isEmpty() && closed.isEmpty(),
                 qPrintable("opened: " + opened.join(", ") + "; closed: " + closed.join(", ")));
        for (const int tid : ThreadIds(bystander.pid()))
            QCOMPARE(ThreadMask(tid), bystanderMask);
        for (const int tid : ThreadIds(favorite.pid()))
            QCOMPARE(ThreadMask(tid), wanted);
        QVERIFY(rounds > 1);
        form.RealExit();
    }
};

QTEST_MAIN(TestChurn)
#include "tst_churn.moc"
