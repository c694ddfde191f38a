/*
 * Drives the Linux process services against fake /proc and /sys trees built in temporary folders,
 * and their parsers against literal file contents. ProcFixture lays out per-pid folders with stat,
 * status, cmdline and an exe link, plus a loadavg file; a LinuxProcessServices built on that root
 * is then asked for snapshots, counts, single records and CPU sets while the fixture changes
 * between calls. Order matters in the counting tests: the fixture is changed, loadavg is
 * rewritten, and only then is the count taken, because loadavg's thread total and last pid decide
 * whether the service lists the folder, follows new pids or keeps its count. The thread-sweep
 * tests drive SetOnEveryThread through three callbacks that script the listing, the set and the
 * read-back of each thread's mask.
 */
#include "process/LinuxProcessServices.h"
#include "process/LosslessText.h"
#include "process/ProcParsers.h"
#include "process/ThreadSweep.h"

#include <QtTest>

#include <cerrno>
#include <functional>
#include <unistd.h>

namespace {

// Builds a stat line in proc(5) field order: pid, comm in parentheses, state, ppid, pgrp, session,
// tty, tpgid, then flags as field 9, fault counts, times, priority, nice and thread count, with
// startTime as field 22 and two fields after it. The defaults give a sleeping process started at
// tick 100.
QByteArray StatLine(int pid, const QByteArray &comm, int ppid, unsigned long flags, char state = 'S',
                    qulonglong startTime = 100)
{
    return QByteArray::number(pid) + " (" + comm + ") " + state + ' ' + QByteArray::number(ppid)
           + " 1 1 0 -1 " + QByteArray::number(qulonglong(flags)) + " 0 0 0 0 5 3 0 0 20 0 1 0 "
           + QByteArray::number(startTime) + " 0 0\n";
}

// Files by their paths below a folder, and their contents.
using TreeFiles = QMap<QString, QByteArray>;

// A folder shaped like /proc, one process at a time.
class ProcFixture {
public:
    // QVERIFY in a void function records the failure and returns from that function only, so a
    // folder that could not be made fails the test here.
    ProcFixture() { QVERIFY(m_dir.isValid()); }
    QByteArray root() const { return QFile::encodeName(m_dir.path()); }

    // A null stat leaves no stat file at all, an empty exeTarget leaves no exe link, and cmdline
    // is always written, even when empty.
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
    // The status file of a task (a process, or a thread of process tgid); folder may be "self".
    void AddStatus(const QByteArray &folder, const QByteArray &content)
    {
        QVERIFY(QDir().mkpath(QFile::decodeName(root() + '/' + folder)));
        Write(root() + '/' + folder + "/status", content);
    }
    // Writes a minimal status: an id equal to tgid is a process, any other id a thread of tgid. No
    // NSpid or Kthread line is written.
    void AddStatus(int id, int tgid, int ppid)
    {
        AddStatus(QByteArray::number(id), "Name:\tx\nTgid:\t" + QByteArray::number(tgid) + "\nPid:\t"
                                              + QByteArray::number(id) + "\nPPid:\t" + QByteArray::number(ppid) + "\n");
    }
    // loadavg's fourth field is running/total tasks and its fifth the last pid handed out; the
    // running count stays 1 since only the total and the last pid are tested.
    void WriteLoadAvg(long threads, long lastPid)
    {
        Write(root() + "/loadavg", "0.00 0.00 0.00 1/" + QByteArray::number(qlonglong(threads)) + ' '
                                       + QByteArray::number(qlonglong(lastPid)) + '\n');
    }

private:
    static void Write(const QByteArray &path, const QByteArray &content)
    {
        QFile file(QFile::decodeName(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is flushed and closed when it goes out of scope at the end of this function.
        file.write(content);
    }
    QTemporaryDir m_dir;
};

// Keyed by pid, so comparisons ignore record order; a repeated pid would keep only its last name.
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
        QTest::addColumn<qulonglong>("startTime");
        // 0x400100 and 7321 must come back unchanged through flags and startTime, compared as
        // unsigned 64-bit values.
        QTest::newRow("plain") << StatLine(42, "bash", 1, 0x400100, 'S', 7321) << true << QByteArray("bash") << 1
                               << 0x400100ull << 7321ull;
        // A real kernel line, with more fields than StatLine writes and a value of 2^64 - 1
        // further along, still parses.
        QTest::newRow("as the kernel writes it")
            << QByteArray("812 (kworker/u4:2-events_unbound) I 2 0 0 0 -1 69238880 0 0 0 0 0 12 0 0 20 0 1 0 "
                          "1785236 0 0 18446744073709551615 0 0 0 0 0 0 0 2147483647 0 0 0 0 17 1 0 0 0 0 0\n")
            << true << QByteArray("kworker/u4:2-events_unbound") << 2 << 69238880ull << 1785236ull;
        // comm runs from the first opening parenthesis to the last closing one, so parentheses and
        // spaces inside it do not end it early.
        QTest::newRow("spaces and parentheses in comm")
            << StatLine(7, "a) (b c", 3, 0) << true << QByteArray("a) (b c") << 3 << 0ull << 100ull;
        QTest::newRow("newline in comm") << StatLine(7, "x\ny", 1, 0) << true << QByteArray("x\ny") << 1 << 0ull << 100ull;
        QTest::newRow("empty comm") << StatLine(7, "", 1, 0) << true << QByteArray() << 1 << 0ull << 100ull;
        // Fields up to flags are enough: a line that stops there is valid, and startTime reads as
        // 0.
        QTest::newRow("stops after the flags") << QByteArray("12 (cut) S 1 1 1 0 -1 64") << true << QByteArray("cut") << 1
                                               << 64ull << 0ull;
        QTest::newRow("empty file") << QByteArray() << false << QByteArray() << 0 << 0ull << 0ull;
        QTest::newRow("cut after comm") << QByteArray("12 (cut)") << false << QByteArray() << 0 << 0ull << 0ull;
        // Stopping before flags, or any earlier field missing or not numeric, makes the whole line
        // invalid.
        QTest::newRow("cut before flags") << QByteArray("12 (cut) S 1 1 1") << false << QByteArray() << 0 << 0ull << 0ull;
        QTest::newRow("no pid") << QByteArray("(x) S 1 1 1 0 -1 0 0") << false << QByteArray() << 0 << 0ull << 0ull;
        QTest::newRow("letters for ppid") << QByteArray("12 (x) S one 1 1 0 -1 0 0") << false << QByteArray() << 0
                                          << 0ull << 0ull;
        QTest::newRow("no closing parenthesis") << QByteArray("12 (x S 1 1 1 0 -1 0 0") << false << QByteArray() << 0
                                                << 0ull << 0ull;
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
        QTEST(qulonglong(stat->startTime), "startTime");
    }

    void kernelThreads_data()
    {
        QTest::addColumn<int>("ppid");
        QTest::addColumn<qulonglong>("flags");
        QTest::addColumn<bool>("kernel");
        // 0x400100 lacks the 0x200000 bit that 0x208040 and 0x4208060 carry, and its parent is
        // init, so only this row is an ordinary program.
        QTest::newRow("program") << 1 << 0x400100ull << false;
        QTest::newRow("kthreadd flag") << 0 << 0x208040ull << true;
        QTest::newRow("child of kthreadd") << 2 << 0x4208060ull << true;
        // A parent of pid 2 alone is enough, with no flag bits at all.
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
        // The file name of the exe link's target wins over both comm and argv[0].
        QTest::newRow("exe link wins") << QByteArray("/usr/bin/python3.11") << QByteArray("myscript")
                                       << QByteArray("python3\0x.py", 12) << QByteArray("python3.11");
        // The " (deleted)" suffix on the link text is dropped, leaving app.
        QTest::newRow("deleted executable") << QByteArray("/tmp/build/app (deleted)") << QByteArray("app")
                                            << QByteArray() << QByteArray("app");
        QTest::newRow("spaces in the file name") << QByteArray("/opt/My Game/My Game.bin") << QByteArray("My Game.bin")
                                                 << QByteArray() << QByteArray("My Game.bin");
        // Without an exe link comm is used. The explicit byte lengths in these rows keep the NULs
        // that separate arguments, which the const char* constructor alone would stop at.
        QTest::newRow("no exe link: comm") << QByteArray() << QByteArray("sshd") << QByteArray("/usr/sbin/sshd\0-D", 17)
                                           << QByteArray("sshd");
        // averyveryverylo is exactly 15 characters, the length at which comm may have been cut;
        // argv[0]'s file name averyveryverylongname starts with it, so the longer name is taken.
        QTest::newRow("comm cut at 15, widened from argv[0]")
            << QByteArray() << QByteArray("averyveryverylo")
            << QByteArray("/usr/bin/averyveryverylongname\0--flag\0", 38) << QByteArray("averyveryverylongname");
        // argv[0] has no NUL here, and its text after the last slash does not start with the
        // 15-character comm, so comm stands.
        QTest::newRow("comm of 15 that argv[0] does not continue")
            << QByteArray() << QByteArray("kworker-helper0") << QByteArray("sshd: user@pts/0", 16)
            << QByteArray("kworker-helper0");
        // node is shorter than 15 characters, so it is never taken as a cut name, though
        // nodejs-server begins with it.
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
        // No loadavg is written here, yet the counts below still see each change made to the
        // folder.
        ProcFixture proc;
        proc.AddProcess(1, StatLine(1, "systemd", 0, 0x400100), "/usr/lib/systemd/systemd");
        // kthreadd and the kworker are kernel threads, one by flag and one by parent, and are left
        // out of the expected names.
        proc.AddProcess(2, StatLine(2, "kthreadd", 0, 0x208040));
        proc.AddProcess(3, StatLine(3, "kworker/0:0", 2, 0x4208060));
        // Another user's process: the exe link cannot be read, comm has spaces and parentheses.
        proc.AddProcess(100, StatLine(100, "Web (Content)", 1, 0x400000));
        proc.AddProcess(101, StatLine(101, "averyveryverylo", 1, 0x400000), {},
                        QByteArray("/usr/bin/averyveryverylongname\0", 31));
        proc.AddProcess(102, QByteArray()); // stat missing: vanished mid-read
        // A stat with no parenthesized comm does not parse, so pid 103 is left out.
        proc.AddProcess(103, "garbage without fields");
        // comm carries a byte that is not valid UTF-8; the decoded name must turn back into the
        // same bytes.
        proc.AddProcess(104, StatLine(104, "bad\xff" "name", 1, 0));
        proc.AddProcess(105, StatLine(105, "zombie", 1, 0, 'Z'));
        // self and 12abc are not pid names and must produce no records.
        QDir(QFile::decodeName(proc.root())).mkdir("self");
        QDir(QFile::decodeName(proc.root())).mkdir("12abc");

        LinuxProcessServices services(proc.root());
        const auto records = services.Snapshot();
        QVERIFY(records.has_value());
        // Pid 0, named idle, is a record the services add themselves; the fixture has no folder
        // for it.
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
        // The count includes the idle record, just as the snapshot does.
        QCOMPARE(services.CountProcesses().records, int(records->size()));

        // The count follows processes that start and end, kernel threads left out.
        proc.AddProcess(200, StatLine(200, "new", 1, 0));
        proc.AddProcess(201, StatLine(201, "kworker/1:1", 2, 0x4208060));
        // Only the user process adds to the count; the kernel worker 201 does not.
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
        // ProcessCount compares more than the total, so one process swapped for another with the
        // same total still reads as a change.
        QVERIFY(afterSwap != afterEnd);
    }

    void processesAreReadOnce()
    {
        ProcFixture proc;
        proc.AddProcess(300, StatLine(300, "bash", 1, 0), "/usr/bin/bash");
        LinuxProcessServices services(proc.root());
        // Takes a fresh snapshot each call and returns pid's record, or a default record when the
        // pid is absent.
        const auto recordOf = [&](int pid) {
            const auto records = services.Snapshot();
            for (const ProcessRecord &record : *records)
                if (record.pid == pid)
                    return record;
            return ProcessRecord{};
        };
        const ProcessRecord first = recordOf(300);
        QCOMPARE(first.exeFile, QString("bash"));
        // It runs another program soon after it started (exec): the next snapshot sees that.
        QVERIFY(QFile::remove(QFile::decodeName(proc.root()) + "/300/exe"));
        QVERIFY(QFile::link("/usr/games/game", QFile::decodeName(proc.root()) + "/300/exe"));
        // The second snapshot reads the process again and finds the new name, yet keeps the
        // incarnation: it is still the same process.
        QCOMPARE(recordOf(300).exeFile, QString("game"));
        QCOMPARE(recordOf(300).incarnation, first.incarnation);
        // From then on it is not read again.
        QVERIFY(QFile::remove(QFile::decodeName(proc.root()) + "/300/exe"));
        QVERIFY(QFile::link("/usr/bin/other", QFile::decodeName(proc.root()) + "/300/exe"));
        // A third snapshot keeps the name it has and does not follow the changed link.
        QCOMPARE(recordOf(300).exeFile, QString("game"));
        // One record read on its own reads it now.
        QCOMPARE(services.Record(300)->exeFile, QString("other"));

        // The pid ends, and another process gets it: another process, read afresh.
        proc.RemoveProcess(300);
        // Only the idle record remains once pid 300 is gone.
        QCOMPARE(services.CountProcesses().records, 1);
        proc.AddProcess(300, StatLine(300, "tool", 1, 0), "/opt/tool");
        const ProcessCount count = services.CountProcesses();
        // started lists pids found to be new processes since the previous count; pid 300 counts
        // because the process behind it is new.
        QCOMPARE(count.started, std::vector<qint32>{300});
        const ProcessRecord reused = recordOf(300);
        QCOMPARE(reused.exeFile, QString("tool"));
        // The reused pid gets a new incarnation, unlike the exec above.
        QVERIFY(reused.incarnation != first.incarnation);
        QCOMPARE(services.CountProcesses().started, std::vector<qint32>{}); // nothing new since
        // Ended, and its pid handed out again (the pids wrapped around) between two counts: as
        // many records, another count.
        proc.WriteLoadAvg(50, 400);
        const ProcessCount before = services.CountProcesses();
        proc.RemoveProcess(300);
        // A start time of 2^40 makes the new process differ from the old one in more than its pid.
        proc.AddProcess(300, StatLine(300, "again", 1, 0, 'S', 1ull << 40), "/opt/again");
        // Threads stay at 50 and the last pid drops to 300, so the record total alone cannot show
        // that anything happened.
        proc.WriteLoadAvg(50, 300);
        const ProcessCount after = services.CountProcesses();
        QCOMPARE(after.records, before.records);
        QVERIFY(after != before);
        QCOMPARE(after.started, std::vector<qint32>{300});
    }

    void loadAvg_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<long>("threads");
        QTest::addColumn<long>("lastPid");
        // threads is the number after the slash in the fourth field; lastPid is the fifth field.
        QTest::newRow("plain") << QByteArray("0.16 0.44 0.71 1/116 28342\n") << true << 116L << 28342L;
        QTest::newRow("no newline") << QByteArray("1.00 2.00 3.00 12/3456 7") << true << 3456L << 7L;
        // The slash and the last-pid field are required; a trailing newline is not.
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

    void followsTheTableFromThePidsHandedOut()
    {
        // A system of init (1) and a shell (10) that the first count lists.
        ProcFixture proc;
        // One NSpid level for the reader itself and init present in the folder: the setting in
        // which the namespace test below shows new pids followed without a listing.
        proc.AddStatus("self", "Tgid:\t10\nPPid:\t1\nNSpid:\t10\n");
        proc.AddProcess(1, StatLine(1, "init", 0, 0));
        proc.AddStatus(1, 1, 0);
        proc.AddProcess(10, StatLine(10, "sh", 1, 0));
        proc.AddStatus(10, 10, 1);
        proc.WriteLoadAvg(50, 10);
        LinuxProcessServices services(proc.root());
        // idle, init and the shell make 3 records, and building this first count takes one listing
        // of the folder.
        QCOMPARE(services.CountProcesses().records, 3);
        QCOMPARE(services.FolderListings(), 1);

        // One scripted step: the change to the fixture, the loadavg then written, and the records,
        // started pids and listing the following count must produce.
        struct Step {
            const char *what;
            std::function<void()> change;
            long threads, lastPid;
            int records;
            std::vector<qint32> started;
            bool listed;
        };
        // Steps run in order and each builds on what the earlier ones left; the last two show that
        // following resumes after a listing (a thread of pid 5 is taken in without one) and that a
        // pid reused with another start time after a wrap counts as started again.
        const Step steps[] = {
            {"nothing happened", [] {}, 50, 10, 3, {}, false},
            {"a process and a thread of it start",
             [&] {
                 // Threads rise from 50 to 52 and the last pid from 10 to 12; pid 12's status
                 // names tgid 11, so only 11 is a new process and the count needs no listing.
                 proc.AddProcess(11, StatLine(11, "job", 10, 0));
                 proc.AddStatus(11, 11, 10);
                 proc.AddStatus(12, 11, 10); // a thread: /proc answers for it, lists it not
             },
             52, 12, 4, {11}, false},
            {"a process starts and ends between two counts", [] {}, 52, 13, 4, {}, false},
            {"a kernel thread starts",
             [&] {
                 // Before this step pid 13 was handed out with no folder left behind: nothing is
                 // counted for it and nothing is listed. Now a kernel thread takes pid 14 and
                 // raises the total to 53, yet adds no record.
                 proc.AddProcess(14, StatLine(14, "kworker/0:1", 2, kPfKthread));
                 proc.AddStatus(14, 14, 2);
             },
             53, 14, 4, {}, false},
            {"the process and its thread end",
             [&] {
                 // Threads fall by two, both tasks taken in by following new pids, and the count
                 // drops to 3 without a listing.
                 proc.RemoveProcess(11);
                 proc.RemoveProcess(12);
             },
             51, 14, 3, {}, false},
            {"a process met in a listing ends: nothing tells which", [&] { proc.RemoveProcess(10); }, 50, 14, 2, {},
             true},
            {"a process starts after the pids wrapped around",
             [&] {
                 // The last pid falls from 14 to 5: pids wrapped around, and the step expects a
                 // listing.
                 proc.AddProcess(5, StatLine(5, "late", 1, 0));
                 proc.AddStatus(5, 5, 1);
             },
             51, 5, 3, {5}, true},
            {"a burst of pids",
             [&] {
                 // The last pid leaps from 5 to 200, and the step expects a listing for the jump.
                 proc.AddProcess(200, StatLine(200, "burst", 1, 0));
                 proc.AddStatus(200, 200, 1);
             },
             52, 200, 4, {200}, true},
            {"a status file that does not read as one",
             [&] {
                 proc.AddProcess(201, StatLine(201, "odd", 1, 0));
                 // A status file without a usable Tgid leaves pid 201 unclassified; the step
                 // expects a listing, which counts 201 as a process.
                 proc.AddStatus("201", "garbage");
             },
             53, 201, 5, {201}, true},
            {"followed again after that", [&] { proc.AddStatus(202, 5, 1); }, 54, 202, 5, {}, false},
            {"the pids wrap around again, and one that ended goes to another process",
             [&] { proc.AddProcess(200, StatLine(200, "reborn", 1, 0, 'S', 1ull << 40)); }, 54, 200, 5, {200}, true},
        };
        // Each change is made before loadavg is written, and the listing counter is read before
        // the count, so its rise shows whether this very count listed the folder.
        for (const Step &step : steps) {
            step.change();
            proc.WriteLoadAvg(step.threads, step.lastPid);
            const int listings = services.FolderListings();
            const ProcessCount count = services.CountProcesses();
            QVERIFY2(count.records == step.records, step.what);
            QVERIFY2(count.started == step.started, step.what);
            QVERIFY2((services.FolderListings() > listings) == step.listed, step.what);
        }
    }

    void listsWhereTheFolderDoesNotShowEveryTask_data()
    {
        // A second NSpid level, a missing pid 1 or no NSpid line at all each make the count list
        // the folder; only the first row's setting lets it follow pid 11 without one.
        QTest::addColumn<QByteArray>("ownStatus");
        QTest::addColumn<bool>("initShown");
        QTest::addColumn<bool>("listed");
        QTest::newRow("the system's own namespace") << QByteArray("Tgid:\t10\nPPid:\t1\nNSpid:\t10\n") << true << false;
        QTest::newRow("a nested pid namespace") << QByteArray("Tgid:\t10\nPPid:\t1\nNSpid:\t4010\t10\n") << true
                                                << true;
        QTest::newRow("other users' processes hidden") << QByteArray("Tgid:\t10\nPPid:\t1\nNSpid:\t10\n") << false
                                                       << true;
        QTest::newRow("a kernel that shows no namespaces") << QByteArray("Tgid:\t10\nPPid:\t1\n") << true << true;
    }
    void listsWhereTheFolderDoesNotShowEveryTask()
    {
        QFETCH(QByteArray, ownStatus);
        QFETCH(bool, initShown);
        ProcFixture proc;
        proc.AddStatus("self", ownStatus);
        if (initShown)
            proc.AddProcess(1, StatLine(1, "init", 0, 0));
        proc.WriteLoadAvg(50, 10);
        LinuxProcessServices services(proc.root());
        // The first count sets the baseline that later loadavg contents and the listing counter
        // are compared with.
        services.CountProcesses();
        proc.AddProcess(11, StatLine(11, "job", 1, 0));
        proc.AddStatus(11, 11, 1);
        proc.WriteLoadAvg(51, 11);
        const int listings = services.FolderListings();
        // Pid 11 is found in every row; only the way it is found differs.
        QCOMPARE(services.CountProcesses().started, std::vector<qint32>{11});
        QTEST(services.FolderListings() > listings, "listed");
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
        // 50 threads and last pid 300: the baseline the next counts compare loadavg with.
        writeLoadAvg("0.00 0.00 0.00 1/50 300\n");
        LinuxProcessServices services(proc.root());
        QCOMPARE(services.CountProcesses().records, 2);
        // Same threads and last pid: the folder is not read again (here it changed behind
        // the system's back, which a real kernel cannot do).
        proc.AddProcess(11, StatLine(11, "b", 1, 0));
        // loadavg is unchanged, so the count of 2 is kept although pid 11 now exists.
        QCOMPARE(services.CountProcesses().records, 2);
        writeLoadAvg("0.00 0.00 0.00 1/51 301\n"); // a new pid was handed out
        QCOMPARE(services.CountProcesses().records, 3);
        proc.RemoveProcess(10);
        // A falling thread total alone, with the last pid unchanged, is enough to count again.
        writeLoadAvg("0.00 0.00 0.00 1/50 301\n"); // one thread fewer, no new pid
        QCOMPARE(services.CountProcesses().records, 2);
        writeLoadAvg("garbage"); // unreadable: counted every time
        proc.AddProcess(12, StatLine(12, "c", 1, 0));
        // Pid 12 is seen at once because an unreadable loadavg cannot show that nothing changed.
        QCOMPARE(services.CountProcesses().records, 3);
    }

    // The online CPUs and a process's cpuset, under cgroup v1 and v2, on trees of files.
    void cpusets_data()
    {
        using Files = TreeFiles;
        QTest::addColumn<Files>("files"); // below one folder holding "proc" and "sys"
        QTest::addColumn<QString>("online");
        QTest::addColumn<QString>("allowed"); // of pid 42
        const QByteArray online = "0-7\n";
        const QString onlineFile = "sys/devices/system/cpu/online";
        // Under cgroup v1 the path read from proc/42/cpuset is looked up below
        // sys/fs/cgroup/cpuset, in the file cpuset.effective_cpus.
        QTest::newRow("v1 cpuset") << Files{{onlineFile, online}, {"proc/42/cpuset", "/box\n"},
                                            {"sys/fs/cgroup/cpuset/box/cpuset.effective_cpus", "2-3\n"}}
                                   << "0-7" << "2-3";
        // Under v2 the file is cpuset.cpus.effective; /a/b has none, so its parent /a supplies
        // 4-5.
        QTest::newRow("v2, from the parent without the controller")
            << Files{{onlineFile, online}, {"proc/42/cpuset", "/a/b\n"}, {"sys/fs/cgroup/a/cpuset.cpus.effective", "4-5\n"}}
            << "0-7" << "4-5";
        QTest::newRow("v2 root") << Files{{onlineFile, online}, {"proc/42/cpuset", "/user.slice\n"},
                                          {"sys/fs/cgroup/cpuset.cpus.effective", "0-3\n"}}
                                 << "0-7" << "0-3";
        // A v2 tree mounted at sys/fs/cgroup/unified, beside v1, is searched too.
        QTest::newRow("v2 beside v1") << Files{{onlineFile, online}, {"proc/42/cpuset", "/a\n"},
                                               {"sys/fs/cgroup/unified/a/cpuset.cpus.effective", "6\n"}}
                                      << "0-7" << "6";
        // The allowed set is cut down to the online CPUs: 0-15 against 0-3,8-11 gives 0-3,8-11.
        QTest::newRow("only the online ones") << Files{{onlineFile, "0-3,8-11\n"}, {"proc/42/cpuset", "/\n"},
                                                       {"sys/fs/cgroup/cpuset.cpus.effective", "0-15\n"}}
                                              << "0-3,8-11" << "0-3,8-11";
        // With no cpuset file, or no cgroup file for its path, every online CPU is allowed.
        QTest::newRow("no cpuset file") << Files{{onlineFile, online}} << "0-7" << "0-7";
        QTest::newRow("no cpuset of the path") << Files{{onlineFile, online}, {"proc/42/cpuset", "/gone\n"}} << "0-7"
                                               << "0-7";
        // A path that would climb out of the cgroup tree is not followed, though a file waits at
        // x.
        QTest::newRow("a path leaving the tree")
            << Files{{onlineFile, online}, {"proc/42/cpuset", "/../../x\n"}, {"x/cpuset.cpus.effective", "1\n"}}
            << "0-7" << "0-7";
        // An empty v1 file is passed over, and the v2 search climbs from /box to the root file,
        // which gives 1.
        QTest::newRow("an empty cpuset") << Files{{onlineFile, online}, {"proc/42/cpuset", "/box\n"},
                                                  {"sys/fs/cgroup/cpuset/box/cpuset.effective_cpus", "\n"},
                                                  {"sys/fs/cgroup/cpuset.cpus.effective", "1\n"}}
                                         << "0-7" << "1";
    }
    void cpusets()
    {
        QFETCH(TreeFiles, files);
        QFETCH(QString, online);
        QFETCH(QString, allowed);
        QTemporaryDir dir;
        // proc is created even for rows with no proc files, so the services always get a folder
        // that exists.
        QVERIFY(QDir().mkpath(dir.filePath("proc")));
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(it.key())).path()));
            QFile file(dir.filePath(it.key()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        // The second argument points the services at the fake sys tree rather than the system's
        // own.
        LinuxProcessServices services(QFile::encodeName(dir.filePath("proc")), QFile::encodeName(dir.filePath("sys")));
        QCOMPARE(CpuListText(services.OnlineCpus()), online);
        QCOMPARE(CpuListText(services.AllowedCpus(42)), allowed);
    }

    void missingProcFolder()
    {
        // A proc root that does not exist gives no snapshot and a count of -1, not an empty list
        // or 0.
        LinuxProcessServices services("/nonexistent/proc");
        QVERIFY(!services.Snapshot().has_value());
        QCOMPARE(services.CountProcesses().records, -1);
    }

    void pidNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("pid");
        QTest::newRow("digits") << QByteArray("1234") << 1234;
        // Only plain decimal digits within int range name a pid: 2147483647 is INT_MAX, one more
        // is rejected, and so are signs, letters and the empty name.
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        QTest::newRow("past any pid") << QByteArray("2147483648") << -1;
        QTest::newRow("very long") << QByteArray("99999999999999999999999") << -1;
        QTest::newRow("empty") << QByteArray("") << -1;
        QTest::newRow("self") << QByteArray("self") << -1;
        QTest::newRow("mixed") << QByteArray("12a") << -1;
        QTest::newRow("sign") << QByteArray("-1") << -1;
    }
    void pidNames()
    {
        QFETCH(QByteArray, name);
        QTEST(PidOfName(name.constData()), "pid");
    }

    void taskStatus_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("tgid");
        QTest::addColumn<int>("ppid");
        QTest::addColumn<bool>("kthread");
        QTest::addColumn<int>("namespaces");
        const QByteArray head = "Name:\tbash\nUmask:\t0022\nState:\tS (sleeping)\n";
        // pidNamespaces counts the values on the NSpid line: one here, two in the container row, 0
        // where the line is absent.
        QTest::newRow("process") << head + "Tgid:\t42\nNgid:\t0\nPid:\t42\nPPid:\t1\nNSpid:\t42\nKthread:\t0\n"
                                 << true << 42 << 1 << false << 1;
        QTest::newRow("thread of another") << head + "Tgid:\t42\nPid:\t45\nPPid:\t1\n" << true << 42 << 1 << false << 0;
        // Kthread: 1 sets kthread; elsewhere it stays false, whether the line reads 0 or is
        // missing.
        QTest::newRow("kernel thread") << head + "Tgid:\t7\nPPid:\t2\nKthread:\t1\n" << true << 7 << 2 << true << 0;
        QTest::newRow("in a container") << head + "Tgid:\t900\nPPid:\t800\nNSpid:\t900\t3\n"
                                        << true << 900 << 800 << false << 2;
        QTest::newRow("no newline at the end") << QByteArray("Tgid:\t5\nPPid:\t1") << true << 5 << 1 << false << 0;
        // Fields are matched only at the start of a line, so a Name value holding Tgid: is not
        // read as the Tgid field.
        QTest::newRow("name that looks like a field") << QByteArray("Name:\tTgid: 9\nTgid:\t5\nPPid:\t1\n") << true << 5 << 1 << false << 0;
        // Tgid is required and must be a number; PPid alone is not enough.
        QTest::newRow("no Tgid") << head + "PPid:\t1\n" << false << 0 << 0 << false << 0;
        QTest::newRow("Tgid not a number") << QByteArray("Tgid:\tx\nPPid:\t1\n") << false << 0 << 0 << false << 0;
        QTest::newRow("empty") << QByteArray() << false << 0 << 0 << false << 0;
    }
    void taskStatus()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        const std::optional<TaskStatus> status = ParseTaskStatus(content);
        QCOMPARE(status.has_value(), valid);
        if (valid) {
            QTEST(status->tgid, "tgid");
            QTEST(status->ppid, "ppid");
            QTEST(status->kthread, "kthread");
            QTEST(status->pidNamespaces, "namespaces");
        }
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
        // Each thread is set once in the first pass, and the second identical listing confirms
        // both and ends the sweep.
        QTest::newRow("one pass") << QList<QList<int>>{{1, 2}, {1, 2}} << ErrnoByThread{} << ErrnoByThread{} << 2 << 0
                                  << 0 << 0 << true << QList<int>{1, 2};
        // Each pass lists one more thread; each new thread is set once in the order it appears,
        // and the sweep ends once a pass finds the list unchanged and correct.
        QTest::newRow("threads started meanwhile")
            << QList<QList<int>>{{1, 2}, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4}} << ErrnoByThread{} << ErrnoByThread{}
            << 4 << 0 << 0 << 0 << true << QList<int>{1, 2, 3, 4};
        // ESRCH on a set counts the thread as vanished, not failed, and the sweep still succeeds
        // with the one thread set.
        QTest::newRow("a thread ends meanwhile") << QList<QList<int>>{{1, 2}, {1}} << ErrnoByThread{{2, ESRCH}}
                                                 << ErrnoByThread{} << 1 << 1 << 0 << 0 << true << QList<int>{1, 2};
        // outside {0: 2} puts thread 2 back on every CPU after the first pass; the next pass reads
        // it wrong and sets it again, counted as one mend but not as a second thread set.
        QTest::newRow("a thread set holds the old mask again: set once more")
            << QList<QList<int>>{{1, 2}, {1, 2}, {1, 2}, {1, 2}} << ErrnoByThread{} << ErrnoByThread{{0, 2}} << 2 << 0
            << 0 << 1 << true << QList<int>{1, 2, 2};
        // EINVAL on every thread means no mask took: both count as failed and the sweep fails.
        QTest::newRow("mask outside the cpuset") << QList<QList<int>>{{1, 2}, {1, 2}}
                                                 << ErrnoByThread{{1, EINVAL}, {2, EINVAL}} << ErrnoByThread{} << 0 << 0
                                                 << 2 << 0 << false << QList<int>{1, 2};
        // One EPERM fails the sweep even though the other thread was set.
        QTest::newRow("one thread denied") << QList<QList<int>>{{1, 2}, {1, 2}} << ErrnoByThread{{2, EPERM}}
                                           << ErrnoByThread{} << 1 << 0 << 1 << 0 << false << QList<int>{1, 2};
        // A listing of {-1} becomes no listing, as if the process had ended: nothing is set and
        // the sweep fails.
        QTest::newRow("process gone") << QList<QList<int>>{{-1}} << ErrnoByThread{} << ErrnoByThread{} << 0 << 0 << 0
                                      << 0 << false << QList<int>{};
        // The only thread vanishes and then the process does too; with nothing set the sweep
        // fails.
        QTest::newRow("every thread gone") << QList<QList<int>>{{1}, {-1}} << ErrnoByThread{{1, ESRCH}}
                                           << ErrnoByThread{} << 0 << 1 << 0 << 0 << false << QList<int>{1};
    }
    void threadSweep()
    {
        QFETCH(QList<QList<int>>, listings);
        QFETCH(ErrnoByThread, errors);
        QFETCH(ErrnoByThread, outside);
        QList<int> order;
        // A thread missing from the table reads as 0xF, every CPU.
        QMap<int, CpuMask> masks; // every thread starts on every CPU
        // Counts listing calls; the listing callback uses it both to pick the scripted listing and
        // to time the outside resets.
        int pass = 0;
        const ThreadSetReport report = SetOnEveryThread(
            {[&]() -> std::optional<std::vector<int>> {
                 // Before listing pass n, the thread named under n - 1 is put back on every CPU,
                 // undoing what the sweep set in the previous pass.
                 if (outside.contains(pass - 1))
                     masks[outside.value(pass - 1)] = CpuMask::FromBits(0xF);
                 // Past the last scripted listing, the last one repeats.
                 const QList<int> listing = listings.value(qMin(pass++, int(listings.size()) - 1));
                 if (listing == QList<int>{-1})
                     return std::nullopt;
                 return std::vector<int>(listing.begin(), listing.end());
             },
             [&](int tid) {
                 order << tid;
                 // Only a successful set changes the mask; a failing one leaves the thread on
                 // every CPU.
                 if (!errors.value(tid, 0))
                     masks[tid] = CpuMask::FromBits(0x1 & 0x3); // CPU 0 wanted, as narrowed
                 return errors.value(tid, 0);
             },
             [&](int tid) -> std::optional<CpuMask> {
                 // A thread whose set reported ESRCH also reads back as gone.
                 if (errors.value(tid, 0) == ESRCH)
                     return std::nullopt;
                 return masks.value(tid, CpuMask::FromBits(0xF));
             }});
        QTEST(report.threadsSet, "set");
        QTEST(report.threadsVanished, "vanished");
        QTEST(report.threadsFailed, "failed");
        QTEST(report.threadsMended, "mended");
        QTEST(report.succeeded(), "succeeded");
        // order records every set call, so a repeated tid shows a thread set twice.
        QTEST(order, "order");
    }

    void threadSweepKeepsToWhatTheKernelMadeOfTheMask()
    {
        // Asked for CPUs 0 to 3 on a machine of two: the kernel keeps 0 and 1, and that is
        // what every thread is read back against; nothing is set twice.
        QMap<int, CpuMask> masks;
        // sets counts set calls; pass counts listing calls.
        int sets = 0;
        int pass = 0;
        const ThreadSetReport report = SetOnEveryThread(
            {[&] { return pass++ < 5 ? std::optional<std::vector<int>>({1, 2, 3}) : std::nullopt; },
             [&](int tid) {
                 ++sets;
                 // The kernel keeps only CPUs 0 and 1 of the 0xF asked for, so 0x3 is stored.
                 masks[tid] = CpuMask::FromBits(0xF & 0x3);
                 return 0;
             },
             [&](int tid) { return std::optional<CpuMask>(masks.value(tid, CpuMask::FromBits(0xF))); }});
        // Reads give back 0x3, not the 0xF asked for, and the counts show those reads are accepted
        // as correct rather than setting anything again.
        QCOMPARE(report.threadsSet, 3);
        QCOMPARE(report.threadsMended, 0);
        QCOMPARE(sets, 3);
        QCOMPARE(pass, 2); // the sets, then one pass that finds everything right
    }

    void threadSweepEndsWithEndlessThreads()
    {
        // Every listing brings a thread never seen before, so no pass ever finds the list
        // unchanged.
        int next = 0;
        const ThreadSetReport report = SetOnEveryThread(
            {[&] { return std::optional<std::vector<int>>(std::vector<int>{++next}); }, [](int) { return 0; },
             [](int) { return std::optional<CpuMask>(CpuMask::FromBits(1)); }});
        // The sweep still returns, having set more than one thread, instead of following new
        // threads forever.
        QVERIFY(report.succeeded());
        QVERIFY(report.threadsSet > 1);
    }
};

// The test main creates no application object; the .moc include supplies the code for the Q_OBJECT
// class defined in this file.
QTEST_APPLESS_MAIN(TestProcParsers)
#include "tst_procparsers.moc"
