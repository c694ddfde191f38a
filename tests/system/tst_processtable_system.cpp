// The process table followed on the real system: while processes and threads start, end and
// run other programs, the table kept from the pids handed out holds, whenever it is compared,
// exactly the processes a listing of /proc finds; and it is followed, not listed, at most
// changes.
#include "ChildProcess.h"
#include "process/LinuxProcessServices.h"
#include "process/ProcParsers.h"

#include <QtTest>

namespace {

std::optional<SystemActivity> ActivityNow()
{
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? ParseLoadAvg(file.readAll()) : std::nullopt;
}

QList<qint32> Pids(const std::optional<std::vector<ProcessRecord>> &records)
{
    QList<qint32> pids;
    for (const ProcessRecord &record : records.value_or(std::vector<ProcessRecord>{}))
        pids << record.pid;
    return pids;
}

// The followed table against a listing of its own, when nothing changed while both were
// read. nullopt when something did (the comparison says nothing then).
std::optional<std::pair<QList<qint32>, QList<qint32>>> Compare(LinuxProcessServices &followed)
{
    const std::optional<SystemActivity> before = ActivityNow();
    const QList<qint32> kept = Pids(followed.Snapshot());
    const QList<qint32> listed = Pids(LinuxProcessServices().Snapshot());
    if (!before || ActivityNow() != before)
        return std::nullopt;
    return std::pair{kept, listed};
}

} // namespace

class TestProcessTableSystem : public QObject {
    Q_OBJECT
private slots:
    void followedTableEqualsAListing_data()
    {
        QTest::addColumn<int>("pollMs");
        QTest::newRow("polled 3 times a second") << 333;
        QTest::newRow("polled every 20 ms") << 20;
    }
    void followedTableEqualsAListing()
    {
        QFETCH(int, pollMs);
        LinuxProcessServices followed;
        QVERIFY(followed.CountProcesses().records > 1);
        QProcess churn;
        churn.start(TestChildPath(), {"--mixed", "400"});
        QVERIFY(churn.waitForStarted(5000));
        int changes = 0;
        int comparisons = 0;
        std::optional<SystemActivity> seen = ActivityNow();
        const int listingsBefore = followed.FolderListings();
        for (int poll = 0; churn.state() != QProcess::NotRunning; ++poll) {
            const std::optional<SystemActivity> now = ActivityNow();
            changes += now != seen ? 1 : 0;
            seen = now;
            followed.CountProcesses();
            if (poll % 4 == 3) {
                if (const auto compared = Compare(followed)) {
                    QCOMPARE(compared->first, compared->second);
                    ++comparisons;
                }
            }
            churn.waitForFinished(pollMs);
        }
        QCOMPARE(churn.readAllStandardOutput().trimmed(), QByteArray("mixed"));
        const int listings = followed.FolderListings() - listingsBefore;
        // Quiet again: the table holds what is there.
        std::optional<std::pair<QList<qint32>, QList<qint32>>> last;
        for (int attempt = 0; attempt < 50 && !last; ++attempt)
            last = Compare(followed);
        QVERIFY2(last, "the system never held still for a comparison");
        QCOMPARE(last->first, last->second);
        qInfo("%d changes seen, %d of them needed a listing of /proc; %d comparisons on the way",
              changes, listings, comparisons);
        // Listings are for ends nothing explains (a thread of an older process, another
        // user's task) and for bursts of other programs on a shared machine: a few, not one at
        // every change.
        QVERIFY2(listings * 2 <= changes, qPrintable(QStringLiteral("%1 listings").arg(listings)));
    }
};

QTEST_GUILESS_MAIN(TestProcessTableSystem)
#include "tst_processtable_system.moc"
