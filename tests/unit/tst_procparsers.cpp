#include "process/LinuxProcessServices.h"
#include "process/LosslessText.h"
#include "process/ProcParsers.h"
#include "process/ThreadSweep.h"

#include <QtTest>

#include <cerrno>
#include <unistd.h>

namespace {

QByteArray StatLine(int pid, const QByteArray &comm, int ppid, unsigned long flags, char state = 'S')
{
    return QByteArray::number(pid) + " (" + comm + ") " + state + ' ' + QByteArray::number(ppid)
           + " 1 1 0 -1 " + QByteArray::number(qulonglong(flags)) + " 0 0 0 0 5 3 0 0 20 0 1 0 100 0 0\n";
}

// A folder shaped like /proc, one process at a time.
class ProcFixture {
public:
    ProcFixture() { QVERIFY(m_dir.isValid()); }
    QByteArray root() const { return QFile::encodeName(m_dir.path()); }

    void AddProcess(int pid, const QByteArray &stat, const QByteArray &exeTarget = {},
                    const QByteArray &cmdline = {})
    {
        const QByteArray folder = root() + '/' + QByteArray::number(pid);
        QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
        if (!stat.isNull())
            Write(folder + "/stat", stat);
        if (!exeTarget.isEmpty())
            QCOMPARE(::symlink(exeTarget.constData(), (folder + "/exe").constData()), 0);
        Write(folder + "/cmdline", cmdline);
    }
    void RemoveProcess(int pid) { QDir(m_dir.filePath(QString::number(pid))).removeRecursively(); }

private:
    static void Write(const QByteArray &path, const QByteArray &content)
    {
        QFile file(QFile::decodeName(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QTemporaryDir m_dir;
};

QMap<int, QString> Names(const std::vector<ProcessRecord> &records)
{
    QMap<int, QString> names;
    for (const ProcessRecord &record : records)
        names.insert(record.pid, record.exeFile);
    return names;
}

using ErrnoByThread = QMap<int, int>;

} // namespace

class TestProcParsers : public QObject {
    Q_OBJECT
private slots:
    void parseStat_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("comm");
        QTest::addColumn<int>("ppid");
        QTest::addColumn<qulonglong>("flags");
        QTest::newRow("plain") << StatLine(42, "bash", 1, 0x400100) << true << QByteArray("bash") << 1 << 0x400100ull;
        QTest::newRow("spaces and parentheses in comm")
            << StatLine(7, "a) (b c", 3, 0) << true << QByteArray("a) (b c") << 3 << 0ull;
        QTest::newRow("newline in comm") << StatLine(7, "x\ny", 1, 0) << true << QByteArray("x\ny") << 1 << 0ull;
        QTest::newRow("empty comm") << StatLine(7, "", 1, 0) << true << QByteArray() << 1 << 0ull;
        QTest::newRow("empty file") << QByteArray() << false << QByteArray() << 0 << 0ull;
        QTest::newRow("cut after comm") << QByteArray("12 (cut)") << false << QByteArray() << 0 << 0ull;
        QTest::newRow("cut before flags") << QByteArray("12 (cut) S 1 1 1") << false << QByteArray() << 0 << 0ull;
        QTest::newRow("no pid") << QByteArray("(x) S 1 1 1 0 -1 0 0") << false << QByteArray() << 0 << 0ull;
        QTest::newRow("letters for ppid") << QByteArray("12 (x) S one 1 1 0 -1 0 0") << false << QByteArray() << 0 << 0ull;
        QTest::newRow("no closing parenthesis") << QByteArray("12 (x S 1 1 1 0 -1 0 0") << false << QByteArray() << 0 << 0ull;
    }
    void parseStat()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        const std::optional<StatFields> stat = ParseStat(content);
        QCOMPARE(stat.has_value(), valid);
        if (!valid)
            return;
        QFETCH(QByteArray, comm);
        QFETCH(int, ppid);
        QFETCH(qulonglong, flags);
        QCOMPARE(stat->comm, comm);
        QCOMPARE(stat->ppid, ppid);
        QCOMPARE(qulonglong(stat->flags), flags);
    }

    void kernelThreads_data()
    {
        QTest::addColumn<int>("ppid");
        QTest::addColumn<qulonglong>("flags");
        QTest::addColumn<bool>("kernel");
        QTest::newRow("program") << 1 << 0x400100ull << false;
        QTest::newRow("kthreadd flag") << 0 << 0x208040ull << true;
        QTest::newRow("child of kthreadd") << 2 << 0x4208060ull << true;
        QTest::newRow("child of kthreadd without flag") << 2 << 0ull << true;
    }
    void kernelThreads()
    {
        QFETCH(int, ppid);
        QFETCH(qulonglong, flags);
        QFETCH(bool, kernel);
        StatFields stat;
        stat.ppid = ppid;
        stat.flags = flags;
        QCOMPARE(IsKernelThread(stat), kernel);
    }

    void exeName_data()
    {
        QTest::addColumn<QByteArray>("exe");
        QTest::addColumn<QByteArray>("comm");
        QTest::addColumn<QByteArray>("cmdline");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("exe link wins") << QByteArray("/usr/bin/python3.11") << QByteArray("myscript")
                                       << QByteArray("python3\0x.py", 12) << QByteArray("python3.11");
        QTest::newRow("deleted executable") << QByteArray("/tmp/build/app (deleted)") << QByteArray("app")
                                            << QByteArray() << QByteArray("app");
        QTest::newRow("spaces in the file name") << QByteArray("/opt/My Game/My Game.bin") << QByteArray("My Game.bin")
                                                 << QByteArray() << QByteArray("My Game.bin");
        QTest::newRow("no exe link: comm") << QByteArray() << QByteArray("sshd") << QByteArray("/usr/sbin/sshd\0-D", 17)
                                           << QByteArray("sshd");
        QTest::newRow("comm cut at 15, widened from argv[0]")
            << QByteArray() << QByteArray("averyveryverylo")
            << QByteArray("/usr/bin/averyveryverylongname\0--flag\0", 38) << QByteArray("averyveryverylongname");
        QTest::newRow("comm of 15 that argv[0] does not continue")
            << QByteArray() << QByteArray("kworker-helper0") << QByteArray("sshd: user@pts/0", 16)
            << QByteArray("kworker-helper0");
        QTest::newRow("short comm is never widened")
            << QByteArray() << QByteArray("node") << QByteArray("/usr/bin/nodejs-server\0", 23) << QByteArray("node");
        QTest::newRow("empty cmdline") << QByteArray() << QByteArray("averyveryverylo") << QByteArray()
                                       << QByteArray("averyveryverylo");
    }
    void exeName()
    {
        QFETCH(QByteArray, exe);
        QFETCH(QByteArray, comm);
        QFETCH(QByteArray, cmdline);
        QFETCH(QByteArray, name);
        QCOMPARE(ChooseExeName(exe, comm, cmdline), name);
    }

    void snapshotOfFixture()
    {
        ProcFixture proc;
        proc.AddProcess(1, StatLine(1, "systemd", 0, 0x400100), "/usr/lib/systemd/systemd");
        proc.AddProcess(2, StatLine(2, "kthreadd", 0, 0x208040));
        proc.AddProcess(3, StatLine(3, "kworker/0:0", 2, 0x4208060));
        // Another user's process: the exe link cannot be read, comm has spaces and parentheses.
        proc.AddProcess(100, StatLine(100, "Web (Content)", 1, 0x400000));
        proc.AddProcess(101, StatLine(101, "averyveryverylo", 1, 0x400000), {},
                        QByteArray("/usr/bin/averyveryverylongname\0", 31));
        proc.AddProcess(102, QByteArray()); // stat missing: vanished mid-read
        proc.AddProcess(103, "garbage without fields");
        proc.AddProcess(104, StatLine(104, "bad\xff" "name", 1, 0));
        proc.AddProcess(105, StatLine(105, "zombie", 1, 0, 'Z'));
        QDir(QFile::decodeName(proc.root())).mkdir("self");
        QDir(QFile::decodeName(proc.root())).mkdir("12abc");

        LinuxProcessServices services(proc.root());
        const auto records = services.Snapshot();
        QVERIFY(records.has_value());
        QCOMPARE(records->front().pid, 0); // the idle record comes first
        const QMap<int, QString> names = Names(*records);
        const QMap<int, QString> expected{
            {0, "idle"},
            {1, "systemd"},
            {100, "Web (Content)"},
            {101, "averyveryverylongname"},
            {104, DecodeLossless("bad\xff" "name")},
            {105, "zombie"},
        };
        QCOMPARE(names, expected);
        QCOMPARE(EncodeLossless(names[104]), QByteArray("bad\xff" "name"));
        QCOMPARE(services.CountProcesses().records, int(records->size()));

        // The count follows processes that start and end, kernel threads left out.
        proc.AddProcess(200, StatLine(200, "new", 1, 0));
        proc.AddProcess(201, StatLine(201, "kworker/1:1", 2, 0x4208060));
        QCOMPARE(services.CountProcesses().records, int(records->size()) + 1);
        proc.RemoveProcess(1);
        proc.RemoveProcess(201);
        const ProcessCount afterEnd = services.CountProcesses();
        QCOMPARE(afterEnd.records, int(records->size()));
        // One ends and another starts: the same number, another fingerprint.
        proc.RemoveProcess(200);
        proc.AddProcess(202, StatLine(202, "newer", 1, 0));
        const ProcessCount afterSwap = services.CountProcesses();
        QCOMPARE(afterSwap.records, afterEnd.records);
        QVERIFY(afterSwap != afterEnd);
    }

    void loadAvg_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<long>("threads");
        QTest::addColumn<long>("lastPid");
        QTest::newRow("plain") << QByteArray("0.16 0.44 0.71 1/116 28342\n") << true << 116L << 28342L;
        QTest::newRow("no newline") << QByteArray("1.00 2.00 3.00 12/3456 7") << true << 3456L << 7L;
        QTest::newRow("no slash") << QByteArray("0.1 0.2 0.3 116 28342") << false << 0L << 0L;
        QTest::newRow("cut short") << QByteArray("0.1 0.2 0.3 1/116") << false << 0L << 0L;
        QTest::newRow("empty") << QByteArray() << false << 0L << 0L;
    }
    void loadAvg()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        const std::optional<SystemActivity> activity = ParseLoadAvg(content);
        QCOMPARE(activity.has_value(), valid);
        if (valid) {
            QTEST(activity->threads, "threads");
            QTEST(activity->lastPid, "lastPid");
        }
    }

    void countIsKeptWhileNothingStartsOrEnds()
    {
        ProcFixture proc;
        proc.AddProcess(10, StatLine(10, "a", 1, 0));
        const QString loadavg = QFile::decodeName(proc.root()) + "/loadavg";
        const auto writeLoadAvg = [&](const QByteArray &text) {
            QFile file(loadavg);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        };
        writeLoadAvg("0.00 0.00 0.00 1/50 300\n");
        LinuxProcessServices services(proc.root());
        QCOMPARE(services.CountProcesses().records, 2);
        // Same threads and last pid: the folder is not read again (here it changed behind
        // the system's back, which a real kernel cannot do).
        proc.AddProcess(11, StatLine(11, "b", 1, 0));
        QCOMPARE(services.CountProcesses().records, 2);
        writeLoadAvg("0.00 0.00 0.00 1/51 301\n"); // a new pid was handed out
        QCOMPARE(services.CountProcesses().records, 3);
        proc.RemoveProcess(10);
        writeLoadAvg("0.00 0.00 0.00 1/50 301\n"); // one thread fewer, no new pid
        QCOMPARE(services.CountProcesses().records, 2);
        writeLoadAvg("garbage"); // unreadable: counted every time
        proc.AddProcess(12, StatLine(12, "c", 1, 0));
        QCOMPARE(services.CountProcesses().records, 3);
    }

    void missingProcFolder()
    {
        LinuxProcessServices services("/nonexistent/proc");
        QVERIFY(!services.Snapshot().has_value());
        QCOMPARE(services.CountProcesses().records, -1);
    }

    void pidNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("pid");
        QTest::newRow("digits") << QByteArray("1234") << true;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("self") << QByteArray("self") << false;
        QTest::newRow("mixed") << QByteArray("12a") << false;
        QTest::newRow("sign") << QByteArray("-1") << false;
    }
    void pidNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, pid);
        QCOMPARE(IsPidName(name.constData()), pid);
    }

    // The thread sweep against a scripted thread list. Each thread's mask is kept in a table:
    // a set stores the wanted mask as the kernel narrows it (to CPUs 0 and 1), a read gives
    // it back; "outside" puts a thread back on every CPU after the pass given, as another
    // program (or a thread copying its parent's old mask) would.
    void threadSweep_data()
    {
        QTest::addColumn<QList<QList<int>>>("listings"); // one listing per pass; {-1} = process gone
        QTest::addColumn<ErrnoByThread>("errors"); // errno of each thread's set
        QTest::addColumn<ErrnoByThread>("outside"); // pass -> thread put back on every CPU after it
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("vanished");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("mended");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("one pass") << QList<QList<int>>{{1, 2}, {1, 2}} << ErrnoByThread{} << ErrnoByThread{} << 2 << 0
                                  << 0 << 0 << true << QList<int>{1, 2};
        QTest::newRow("threads started meanwhile")
            << QList<QList<int>>{{1, 2}, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4}} << ErrnoByThread{} << ErrnoByThread{}
            << 4 << 0 << 0 << 0 << true << QList<int>{1, 2, 3, 4};
        QTest::newRow("a thread ends meanwhile") << QList<QList<int>>{{1, 2}, {1}} << ErrnoByThread{{2, ESRCH}}
                                                 << ErrnoByThread{} << 1 << 1 << 0 << 0 << true << QList<int>{1, 2};
        QTest::newRow("a thread set holds the old mask again: set once more")
            << QList<QList<int>>{{1, 2}, {1, 2}, {1, 2}, {1, 2}} << ErrnoByThread{} << ErrnoByThread{{0, 2}} << 2 << 0
            << 0 << 1 << true << QList<int>{1, 2, 2};
        QTest::newRow("mask outside the cpuset") << QList<QList<int>>{{1, 2}, {1, 2}}
                                                 << ErrnoByThread{{1, EINVAL}, {2, EINVAL}} << ErrnoByThread{} << 0 << 0
                                                 << 2 << 0 << false << QList<int>{1, 2};
        QTest::newRow("one thread denied") << QList<QList<int>>{{1, 2}, {1, 2}} << ErrnoByThread{{2, EPERM}}
                                           << ErrnoByThread{} << 1 << 0 << 1 << 0 << false << QList<int>{1, 2};
        QTest::newRow("process gone") << QList<QList<int>>{{-1}} << ErrnoByThread{} << ErrnoByThread{} << 0 << 0 << 0
                                      << 0 << false << QList<int>{};
        QTest::newRow("every thread gone") << QList<QList<int>>{{1}, {-1}} << ErrnoByThread{{1, ESRCH}}
                                           << ErrnoByThread{} << 0 << 1 << 0 << 0 << false << QList<int>{1};
    }
    void threadSweep()
    {
        QFETCH(QList<QList<int>>, listings);
        QFETCH(ErrnoByThread, errors);
        QFETCH(ErrnoByThread, outside);
        QList<int> order;
        QMap<int, quint32> masks; // every thread starts on every CPU
        int pass = 0;
        const ThreadSetReport report = SetOnEveryThread(
            {[&]() -> std::optional<std::vector<int>> {
                 if (outside.contains(pass - 1))
                     masks[outside.value(pass - 1)] = 0xF;
                 const QList<int> listing = listings.value(qMin(pass++, int(listings.size()) - 1));
                 if (listing == QList<int>{-1})
                     return std::nullopt;
                 return std::vector<int>(listing.begin(), listing.end());
             },
             [&](int tid) {
                 order << tid;
                 if (!errors.value(tid, 0))
                     masks[tid] = 0x1 & 0x3; // CPU 0 wanted, as narrowed
                 return errors.value(tid, 0);
             },
             [&](int tid) -> std::optional<quint32> {
                 if (errors.value(tid, 0) == ESRCH)
                     return std::nullopt;
                 return masks.value(tid, 0xF);
             }});
        QTEST(report.threadsSet, "set");
        QTEST(report.threadsVanished, "vanished");
        QTEST(report.threadsFailed, "failed");
        QTEST(report.threadsMended, "mended");
        QTEST(report.succeeded(), "succeeded");
        QTEST(order, "order");
    }

    void threadSweepKeepsToWhatTheKernelMadeOfTheMask()
    {
        // Asked for CPUs 0 to 3 on a machine of two: the kernel keeps 0 and 1, and that is
        // what every thread is read back against; nothing is set twice.
        QMap<int, quint32> masks;
        int sets = 0;
        int pass = 0;
        const ThreadSetReport report = SetOnEveryThread(
            {[&] { return pass++ < 5 ? std::optional<std::vector<int>>({1, 2, 3}) : std::nullopt; },
             [&](int tid) {
                 ++sets;
                 masks[tid] = 0xF & 0x3;
                 return 0;
             },
             [&](int tid) { return std::optional<quint32>(masks.value(tid, 0xF)); }});
        QCOMPARE(report.threadsSet, 3);
        QCOMPARE(report.threadsMended, 0);
        QCOMPARE(sets, 3);
        QCOMPARE(pass, 2); // the sets, then one pass that finds everything right
    }

    void threadSweepEndsWithEndlessThreads()
    {
        int next = 0;
        const ThreadSetReport report = SetOnEveryThread(
            {[&] { return std::optional<std::vector<int>>(std::vector<int>{++next}); }, [](int) { return 0; },
             [](int) { return std::optional<quint32>(1); }});
        QVERIFY(report.succeeded());
        QVERIFY(report.threadsSet > 1);
    }
};

QTEST_APPLESS_MAIN(TestProcParsers)
#include "tst_procparsers.moc"
