/*
 * Tests the favorites file and the Set Now matching built on it. Each entry is one line with the
 * program name in a 34-character field and its affinity text after it. Loading drops blank lines,
 * trims spaces at both ends and splits on CR, LF or CRLF. Saving writes CRLF after every line and
 * gives back bytes that are not UTF-8 as they were read. Ordering sorts by name or by the CPU set
 * an affinity text names. MatchFavorites takes the favorites, the process rows, the machine's CPUs
 * and a callback giving what a process can reach, and returns a pid and affinity text for each
 * process whose set would change.
 */
#include "favorites/FavoritesStore.h"
#include "favorites/SetNow.h"
#include "process/Affinity.h"
#include "process/ProcessEntry.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Builds a whole entry line with the store's own formatter, so the expected values follow whatever
// field layout the store uses.
QString Fav(const QString &name, const QString &affinity)
{
    return FavoriteEntry(name, affinity);
}

// A failing QVERIFY returns only from this helper, not from the calling test; the file closes when
// the QFile goes out of scope.
void WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Gives an empty array when the file cannot be opened.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestFavoritesStore : public QObject {
    Q_OBJECT
private slots:
    void loading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("entries");
        const QString notepad = Fav("Notepad.exe", "02");
        // Forty x's then "0": this is longer than the 34-character field, and the row expects the
        // line back unchanged, so loading never cuts a name.
        const QString name40 = QString(40, 'x') + "0";
        QTest::newRow("one entry") << (notepad.toUtf8() + "\r\n") << QStringList{notepad};
        // Empty lines and lines holding only spaces are dropped, not returned as empty entries.
        QTest::newRow("empty lines and lines of spaces")
            << ("\r\n" + notepad.toUtf8() + "\r\n     \r\n\r\n") << QStringList{notepad};
        QTest::newRow("trailing spaces removed") << (notepad.toUtf8() + "   \r\n") << QStringList{notepad};
        QTest::newRow("leading spaces removed")
            << ("  " + notepad.toUtf8() + "\r\n") << QStringList{notepad};
        QTest::newRow("a 40-character name") << (name40.toUtf8() + "\r\n") << QStringList{name40};
        // "a.exe" is 5 characters and 29 spaces make 34, so each digit lands just past the name
        // field, which is exactly where Fav puts it.
        QTest::newRow("CR alone and LF alone end lines")
            << QByteArray("a.exe" + QByteArray(29, ' ') + "0\rb.exe" + QByteArray(29, ' ') + "1\n")
            << QStringList{Fav("a.exe", "0"), Fav("b.exe", "1")};
        QTest::newRow("no end of line after the last") << notepad.toUtf8() << QStringList{notepad};
        // Only spaces are trimmed; a leading tab stays part of the entry.
        QTest::newRow("tab stays") << QByteArray("\ta.exe\r\n") << QStringList{"\ta.exe"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void loading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath("MyFav.Affinity");
        WriteFile(path, content);
        QCOMPARE(LoadFavoriteLines(path).lines, entries);
    }

    void leadingSpacesGiveAWrongAffinity()
    {
        // Indented by hand with the affinity still at column 35: the line moves left when its
        // spaces go, and the digits fall into the name field.
        QTemporaryDir dir;
        const QString path = dir.filePath("MyFav.Affinity");
        // Two spaces plus 32 make 34 characters before "02". After trimming, "Notepad.exe" (11)
        // plus 21 spaces puts "02" at characters 33 and 34, still inside the field.
        WriteFile(path, ("  " + QString("Notepad.exe").leftJustified(32) + "02\r\n").toUtf8());
        const QStringList entries = LoadFavoriteLines(path).lines;
        QCOMPARE(EntryAffinity(entries.first()), QString());
        QCOMPARE(FavoriteName(entries.first()), "Notepad.exe" + QString(21, ' ') + "02");
    }

    void missingFile()
    {
        // A missing file is not an error in reading: it gives no lines and reports Missing.
        const TextFile file = LoadFavoriteLines("/nonexistent/MyFav.Affinity");
        QCOMPARE(file.lines, QStringList{});
        QCOMPARE(file.problem, FileProblem::Missing);
    }

    void charactersOutsideTheBasicPlane()
    {
        // The affinity stands after 34 characters, whatever plane they come from.
        QTemporaryDir dir;
        const QString path = dir.filePath("MyFav.Affinity");
        // Characters outside the basic plane take two UTF-16 units each, so counting units rather
        // than characters would put the affinity in the wrong place.
        const QString name = QString::fromUtf8("\xF0\xA0\x80\x80 Game\xF0\x9F\x8E\xAE");
        const QStringList entries{Fav(name, "01")};
        QCOMPARE(SaveFavoriteLines(path, entries), FileProblem::None);
        const QStringList read = LoadFavoriteLines(path).lines;
        QCOMPARE(read, entries);
        QCOMPARE(EntryAffinity(read.first()), QString("01"));
        QCOMPARE(FavoriteName(read.first()), name);
        // CharacterCount counts characters, not UTF-16 units, and the padded field must come to
        // exactly 34 of them.
        QCOMPARE(CharacterCount(EntryNameField(read.first())), 34);
    }

    void savingWritesCrLfAfterEveryLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("MyFav.Affinity");
        // The name with non-ASCII letters is written as UTF-8, and both lines use the store's own
        // layout.
        const QStringList entries{Fav("B.exe", "0"), Fav("Gr\u00fc\u00df.exe", "13")};
        QCOMPARE(SaveFavoriteLines(path, entries), FileProblem::None);
        // The exact bytes are compared: a CRLF follows the last line too.
        QCOMPARE(ReadFile(path), (entries[0] + "\r\n" + entries[1] + "\r\n").toUtf8());
        QCOMPARE(LoadFavoriteLines(path).lines, entries);
    }

    void bytesThatAreNotUtf8SurviveARoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("MyFav.Affinity");
        // "Caf", one high byte that is not valid UTF-8 on its own, and ".exe" make 8 bytes; 26
        // spaces fill the field to 34. Loading and then saving must write this line back byte for
        // byte.
        const QByteArray line = "Caf\xe9.exe" + QByteArray(26, ' ') + "01";
        WriteFile(path, line + "\r\n");
        QCOMPARE(SaveFavoriteLines(path, LoadFavoriteLines(path).lines), FileProblem::None);
        QCOMPARE(ReadFile(path), line + "\r\n");
    }

    void aSaveCutShortLeavesThePreviousFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("MyFav.Affinity");
        const QByteArray previous = Fav("Old.exe", "0").toUtf8() + "\r\n";
        WriteFile(path, previous);
        QStringList many;
        // Each line is at least 34 + 2 characters plus CRLF, so 200 lines make about 7600 bytes,
        // far past the child's 1000-byte limit.
        for (int i = 0; i < 200; ++i)
            many << Fav(QStringLiteral("New%1.exe").arg(i), "01");
        // A child process may write no more than 1000 bytes to any file: the save fails
        // partway through, as on a full disk.
        const pid_t child = ::fork();
        // In the child, SIGXFSZ is ignored so that a write past the limit fails with an error
        // instead of killing the process; _exit leaves without running the exit handlers copied
        // from the parent.
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // The soft and hard limits are both 1000 bytes, so the child cannot raise its own
            // limit.
            const rlimit limit{1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::_exit(SaveFavoriteLines(path, many) == FileProblem::None ? 0 : 3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A normal exit shows the child was not killed by a signal, so the save returned and
        // reported its result.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 3); // the save said it failed
        // The file that was there before must be untouched, byte for byte.
        QCOMPARE(ReadFile(path), previous);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"MyFav.Affinity"}); // no leftovers
    }

    void ordering_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("byAffinity");
        QTest::addColumn<QStringList>("ordered");
        // Each digit in these texts is one CPU: "0" is CPU 0, "01" is CPUs 0 and 1, and "3" is CPU
        // 3.
        const QString zeta = Fav("Zeta.exe", "0"), beta = Fav("Beta.exe", "01"), alpha = Fav("Alpha.exe", "3");
        // As bit masks these are 1, 3 and 8, which gives zeta, beta, alpha.
        QTest::newRow("by affinity") << QStringList{alpha, beta, zeta} << true << QStringList{zeta, beta, alpha};
        QTest::newRow("by name") << QStringList{zeta, beta, alpha} << false << QStringList{alpha, beta, zeta};
        const QString lower = Fav("alpine.exe", "0");
        // Names compare without regard to case. In code-point order 'a' would come after 'Z' and
        // alpine would go last.
        QTest::newRow("lower case sorts among the others")
            << QStringList{zeta, lower, beta} << false << QStringList{lower, beta, zeta};
        const QString same1 = Fav("Same.exe", "1"), same0 = Fav("Same.exe", "0");
        // When names are equal, the affinity text decides: "0" before "1".
        QTest::newRow("one name, by affinity text") << QStringList{same1, same0} << false << QStringList{same0, same1};
        // Equal entries are neither merged nor dropped.
        QTest::newRow("equal entries both stay") << QStringList{beta, zeta, beta} << true
                                                 << QStringList{zeta, beta, beta};
        // "x9" names no CPU set, and the trimmed empty favorite has no affinity text at all; both
        // go after the valid set, with the empty one first.
        const QString odd = Fav("Odd.exe", "x9"), empty = Fav("Empty.exe", "").trimmed();
        QTest::newRow("odd affinity texts are kept, last")
            << QStringList{odd, zeta, empty} << true << QStringList{zeta, empty, odd};
        // The masks are a = 15, b = 8, c = 6 and d = 1, so the order is d, c, b, a.
        QTest::newRow("affinity groups in mask order")
            << QStringList{Fav("a", "0123"), Fav("b", "3"), Fav("c", "12"), Fav("d", "0")} << true
            << QStringList{Fav("d", "0"), Fav("c", "12"), Fav("b", "3"), Fav("a", "0123")};
        // The order is c first (mask 15, within CPUs 0-3). Then come e (lowest CPU 0, mask 17), b
        // (lowest 0, mask 255), d (lowest 4) and a (lowest 8). f, with its odd text, goes last.
        QTest::newRow("larger sets after the fifteen, by lowest cpu, then by mask")
            << QStringList{Fav("a", "8-15"), Fav("b", "0-7"), Fav("c", "0123"), Fav("d", "4"), Fav("e", "0,4"),
                           Fav("f", "x9")}
            << true
            << QStringList{Fav("c", "0123"), Fav("e", "0,4"), Fav("b", "0-7"), Fav("d", "4"), Fav("a", "8-15"),
                           Fav("f", "x9")};
        QTest::newRow("empty list") << QStringList{} << true << QStringList{};
    }
    void ordering()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, byAffinity);
        QTEST(OrderFavorites(entries, byAffinity), "ordered");
    }

    void setNowMatching_data()
    {
        QTest::addColumn<QStringList>("favorites");
        QTest::addColumn<std::vector<ProcessListing>>("rows");
        QTest::addColumn<QStringList>("requests"); // "pid:affinity"
        using Rows = std::vector<ProcessListing>;
        // Arguments to row are the name, the favorite mark, hidden, and the current affinity text;
        // the rows are numbered from 1.
        QTest::newRow("different text is set") << QStringList{Fav("Game.exe", "01")}
                                               << Rows{row("Game.exe", true, false, "0123")}
                                               << QStringList{"1:01"};
        QTest::newRow("equal text makes no call") << QStringList{Fav("Game.exe", "01")}
                                                  << Rows{row("Game.exe", true, false, "01")} << QStringList{};
        // Rows 1 and 4 differ from {1} and get requests. Row 3 already holds {1}, and row 2 has
        // another name.
        QTest::newRow("every process of the name")
            << QStringList{Fav("Game.exe", "1")}
            << Rows{row("Game.exe", true, false, "0"), row("Other.exe", false, false, "0"),
                    row("Game.exe", true, false, "1"), row("Game.exe", true, false, "01")}
            << QStringList{"1:1", "4:1"};
        // One request is made per favorite, in list order, both for pid 1; nothing merges them.
        QTest::newRow("two favorites of one name, in list order")
            << QStringList{Fav("Game.exe", "0"), Fav("Game.exe", "1")}
            << Rows{row("Game.exe", true, false, "0123")} << QStringList{"1:0", "1:1"};
        QTest::newRow("names compare with case") << QStringList{Fav("game.exe", "0")}
                                                 << Rows{row("Game.exe", true, false, "0123")} << QStringList{};
        // The favorite's name fills the field: the row's name compares as the field cuts it, so
        // the favorite mark in front of the row takes nothing from it.
        const QString name60 = QString(60, 'n');
        // The favorite keeps the first 34 n's, and the row's 60-character name matches through
        // those same 34.
        QTest::newRow("a name longer than the field") << QStringList{Fav(name60, "0")}
                                                      << Rows{row(name60, true, false, "01")} << QStringList{"1:0"};
        // "St*r" does not match a row named "St"; the star is compared as an ordinary character.
        QTest::newRow("a star inside a name is part of it")
            << QStringList{Fav("St*r", "1")} << Rows{row("St", false, false, "0"), row("St*r", true, false, "0")}
            << QStringList{"2:1"};
        QTest::newRow("a hidden row never matches") << QStringList{Fav("Game.exe", "0")}
                                                    << Rows{row("Game.exe", true, true, "01")} << QStringList{};
        QTest::newRow("no favorites") << QStringList{} << Rows{row("Game.exe", false, false, "01")}
                                      << QStringList{};
        QTest::newRow("no processes") << QStringList{Fav("Game.exe", "0")} << Rows{} << QStringList{};
        QTest::newRow("odd text is passed on as it is") << QStringList{Fav("Game.exe", "x9")}
                                                        << Rows{row("Game.exe", true, false, "01")}
                                                        << QStringList{"1:x9"};
        // "~" marks threads whose affinities differ, so a request is made even though the
        // process's set equals the favorite's.
        QTest::newRow("threads that differ are set again") << QStringList{Fav("Game.exe", "01")}
                                                           << Rows{row("Game.exe", true, false, "01~")}
                                                           << QStringList{"1:01"};
    }
    void setNowMatching()
    {
        QFETCH(QStringList, favorites);
        QFETCH(std::vector<ProcessListing>, rows);
        // Here the machine and the cpuset are both CPUs 0-3, so no narrowing comes into play.
        QTEST(Requests(favorites, rows, CpuMask::Range(0, 3), CpuMask::Range(0, 3)), "requests");
    }

    // Sets are compared, not texts, narrowed to the CPUs the machine has and the cpuset allows.
    void setNowComparesSets_data()
    {
        QTest::addColumn<QStringList>("favorites");
        QTest::addColumn<std::vector<ProcessListing>>("rows");
        QTest::addColumn<QStringList>("requests"); // "pid:affinity"
        QTest::addColumn<QString>("online");       // the machine's CPUs
        QTest::addColumn<QString>("allowed");      // what every process can be given; all online when empty
        using Rows = std::vector<ProcessListing>;
        // "0123" means CPUs 0 to 3, not all sixteen, so the process on 0-15 differs.
        QTest::newRow("16 cpus: a process on all of them is not on 0123")
            << QStringList{Fav("Game.exe", "0123")} << Rows{row("Game.exe", true, false, "0-15")}
            << QStringList{"1:0123"} << "0-15" << "";
        QTest::newRow("16 cpus: a list text")
            << QStringList{Fav("Game.exe", "8-15")}
            << Rows{row("Game.exe", true, false, "0-15"), row("Game.exe", true, false, "8-15")} << QStringList{"1:8-15"}
            << "0-15" << "";
        // The machine has only CPUs 0 and 1, so the favorite narrows to {0,1}. Row 1 already holds
        // that set; row 2, on {0}, gets the request, which keeps the favorite's text unchanged.
        QTest::newRow("cpus the machine lacks: applied once")
            << QStringList{Fav("Game.exe", "0123")}
            << Rows{row("Game.exe", true, false, "01"), row("Game.exe", true, false, "0")} << QStringList{"2:0123"}
            << "0-1" << "";
        // {3} narrowed to the machine's {0,1} is empty, so no request is made.
        QTest::newRow("only cpus the machine lacks: no call") << QStringList{Fav("Game.exe", "3")}
                                                              << Rows{row("Game.exe", true, false, "01")}
                                                              << QStringList{} << "0-1" << "";
        // The callback narrows 0-15 to the cpuset's 0-7. Row 1 already holds 0-7, and only row 2,
        // on 0-3, is requested.
        QTest::newRow("narrowed by the cpuset: applied once")
            << QStringList{Fav("Game.exe", "0-15")}
            << Rows{row("Game.exe", true, false, "0-7"), row("Game.exe", true, false, "0-3")} << QStringList{"2:0-15"}
            << "0-15" << "0-7";
        // {0,1,2,3} narrowed to the machine's {0,1,3} equals the row's set.
        QTest::newRow("a gap in the cpus") << QStringList{Fav("Game.exe", "0123")}
                                           << Rows{row("Game.exe", true, false, "013")} << QStringList{} << "0-1,3"
                                           << "";
    }
    void setNowComparesSets()
    {
        QFETCH(QStringList, favorites);
        QFETCH(std::vector<ProcessListing>, rows);
        QFETCH(QString, online);
        QFETCH(QString, allowed);
        // Every online text in this table parses, so the optional is dereferenced without a check.
        const CpuMask machine = *ParseCpuList(online);
        // An empty allowed column makes the cpuset the whole machine.
        QTEST(Requests(favorites, rows, machine, allowed.isEmpty() ? machine : *ParseCpuList(allowed)), "requests");
    }

private:
    // A row of the process list; its affinity as a text, "~" when its threads differ.
    static ProcessListing row(const QString &name, bool favorite, bool hidden, const QString &affinity)
    {
        // The "~" is cut off before parsing; the second value passed is true unless the text ended
        // in it.
        const bool mixed = affinity.endsWith(u'~');
        return MakeListing(0, name, favorite, hidden, {MaskFromText(affinity.chopped(mixed ? 1 : 0)), !mixed});
    }

    // Set Now's requests as "pid:affinity", the rows numbered from 1, every process allowed the
    // cpuset's CPUs.
    static QStringList Requests(const QStringList &favorites, std::vector<ProcessListing> rows, const CpuMask &online,
                                const CpuMask &cpuset)
    {
        // The rows arrive by value and with pid 0, so they are numbered here by position; "pid:"
        // in the results then reads as a row number.
        for (int i = 0; i < int(rows.size()); ++i)
            rows[i].pid = i + 1;
        // Given a pid and the wanted set, the callback returns the part inside the cpuset, the
        // same for every pid.
        const auto reachable = [&](qint32, const CpuMask &wanted) { return wanted & cpuset; };
        QStringList requests;
        // The requests keep the order MatchFavorites returns them in.
        for (const AffinityRequest &request : MatchFavorites(favorites, rows, online, reachable))
            requests << QStringLiteral("%1:%2").arg(request.pid).arg(request.affinity);
        return requests;
    }
};

// This macro runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestFavoritesStore)
#include "tst_favoritesstore.moc"
