/*
 * Checks, through QtTest's data-driven tables, the text rules behind process-list entries: how
 * names are cased, laid into a fixed-width field with marks and an affinity text, matched against
 * hidden entries, and resolved through links to the file that runs. Each slot ending in _data
 * fills a table, and QtTest feeds its rows one at a time to the slot of the same name, which
 * fetches the columns by name. The entry rows together pin the name field at 34 characters,
 * counted as characters rather than UTF-16 units.
 */
#include "process/ExecutablePath.h"
#include "process/HiddenNames.h"
#include "process/ProcessEntry.h"

#include <QtTest>

class TestProcessEntry : public QObject {
    Q_OBJECT
private slots:
    void properCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("proper");
        // Each word's first letter is upper-cased and the rest lower-cased, so all-caps and
        // all-lowercase input end in the same form.
        QTest::newRow("upper case") << "NOTEPAD.EXE" << "Notepad.exe";
        QTest::newRow("lower case") << "bash" << "Bash";
        QTest::newRow("words after spaces") << "my GAME launcher" << "My Game Launcher";
        // Tab, newline and carriage return start a word just as a space does; the next rows add
        // NUL to these and show that slash, colon and hyphen do not start a word.
        QTest::newRow("words after tab and newline") << "a\tb\nc\rd" << "A\tB\nC\rD";
        QTest::newRow("word after NUL") << QString("x") + QChar(0) + "y" << QString("X") + QChar(0) + "Y";
        QTest::newRow("punctuation starts no word") << "kworker/0:1-events" << "Kworker/0:1-events";
        // A word opening with a digit has its letters lowered: the digit takes the capital's
        // place, so ZIP becomes zip.
        QTest::newRow("digit first") << "7ZIP" << "7zip";
        QTest::newRow("letters beyond ascii") << QString::fromUtf8("ÉCOLE été") << QString::fromUtf8("École Été");
        QTest::newRow("empty") << "" << "";
    }
    void properCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, proper);
        QCOMPARE(ProperCase(text), proper);
    }

    void entries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("entry");
        const QString name33 = QString(33, 'a');
        const QString name34 = QString(34, 'b');
        const QString name35 = QString(35, 'c');
        // 11 letters plus 23 spaces fill the 34-character field, and the affinity text follows
        // with no separator.
        QTest::newRow("plain") << "Notepad.exe" << false << false << "Notepad.exe" + QString(23, ' ') + "0123";
        // A mark takes a column of its own, so each mark removes one pad space: 1 + 11 + 22 = 34.
        QTest::newRow("favorite") << "Notepad.exe" << true << false << "*Notepad.exe" + QString(22, ' ') + "0123";
        QTest::newRow("hidden") << "Notepad.exe" << false << true << "<Notepad.exe" + QString(22, ' ') + "0123";
        QTest::newRow("hidden favorite") << "Notepad.exe" << true << true << "<*Notepad.exe" + QString(21, ' ') + "0123";
        QTest::newRow("33 plain") << name33 << false << false << name33 + " 0123";
        QTest::newRow("33 favorite") << name33 << true << false << "*" + name33 + "0123";
        // Two marks leave 32 columns, so the 33-letter name loses its last letter.
        QTest::newRow("33 hidden favorite") << name33 << true << true << "<*" + name33.left(32) + "0123";
        QTest::newRow("34 plain") << name34 << false << false << name34 + "0123";
        QTest::newRow("34 favorite loses its last letter") << name34 << true << false << "*" + name34.left(33) + "0123";
        QTest::newRow("35 plain is cut") << name35 << false << false << name35.left(34) + "0123";
        QTest::newRow("35 hidden") << name35 << false << true << "<" + name35.left(33) + "0123";
        // Marks stand only in front; what a name holds is the name's.
        QTest::newRow("a star inside a name") << "St*r" << false << false << "St*r" + QString(30, ' ') + "0123";
        QTest::newRow("a less-than inside a name") << "We<ird" << false << false << "We<ird" + QString(28, ' ') + "0123";
        // With both flags set the two marks come first and the name's own < follows unchanged: 2 +
        // 6 + 26 = 34.
        QTest::newRow("marks before a name holding them") << "We<ird" << true << true << "<*We<ird" + QString(26, ' ') + "0123";
        // Columns are characters: a character outside the Basic Multilingual Plane takes one.
        const QString emoji = QString::fromUtf8("Game\xF0\x9F\x8E\xAE.bin");   // "Game🎮.bin", 9 characters
        const QString cjk = QString::fromUtf8("\xF0\xA0\x80\x80\xF0\xA0\x80\x81x"); // two CJK Extension B, then x
        // The emoji is two UTF-16 units but one column, so the pad is 34 - 9 = 25 spaces, not 24.
        QTest::newRow("an emoji") << emoji << false << false << emoji + QString(25, ' ') + "0123";
        QTest::newRow("an emoji, marked") << emoji << true << true << "<*" + emoji + QString(23, ' ') + "0123";
        QTest::newRow("CJK extension characters") << cjk << false << false << cjk + QString(31, ' ') + "0123";
        // 33 letters and two emoji: 35 characters but 37 UTF-16 units, one character more than the
        // field holds.
        const QString longEmoji = QString(33, 'e') + QString::fromUtf8("\xF0\x9F\x8E\xAE\xF0\x9F\x8E\xAE");
        // left(35) counts UTF-16 units, so it keeps the 33 letters and the first emoji whole: 34
        // characters, with the second emoji cut off.
        QTest::newRow("cut after an emoji in the last column") << longEmoji << false << false
                                                              << longEmoji.left(35) + "0123";
        // With the star in front only 33 columns remain for the name, so the first emoji goes as
        // well, whole rather than as half a surrogate pair.
        QTest::newRow("an emoji in the last column pushed out by a mark")
            << longEmoji << true << false << "*" + QString(33, 'e') + "0123";
    }
    void entries()
    {
        QFETCH(QString, name);
        QFETCH(bool, favorite);
        QFETCH(bool, hidden);
        QFETCH(QString, entry);
        // The built entry is read back in every row, so EntryAffinity must find the affinity after
        // the field and EntryNameField must return exactly kNameFieldWidth characters, whatever
        // the name's length or marks.
        const QString built = ProcessEntry(NameField(name), favorite, hidden, "0123");
        QCOMPARE(built, entry);
        QCOMPARE(EntryAffinity(built), QString("0123"));
        QCOMPARE(CharacterCount(EntryNameField(built)), kNameFieldWidth);
    }

    void cutAtNull_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cut");
        QTest::newRow("no NUL") << "abc" << "abc";
        // Everything from the first NUL on is dropped, including the text after it.
        QTest::newRow("NUL inside") << QString("ab") + QChar(0) + "cd" << "ab";
        QTest::newRow("NUL first") << QString(QChar(0)) + "x" << "";
        QTest::newRow("empty") << "" << "";
    }
    void cutAtNull()
    {
        QFETCH(QString, text);
        QFETCH(QString, cut);
        QCOMPARE(CutAtNull(text), cut);
    }

    void hiddenNames_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hides");
        const QString long60 = "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
        QTest::newRow("the same name") << "Notepad.exe" << "Notepad.exe" << true;
        // A name is hidden only when it equals the entry apart from case; the next two rows reject
        // either one merely containing the other.
        QTest::newRow("without regard to case") << "NOTEPAD.EXE" << "Notepad.exe" << true;
        QTest::newRow("a name inside the entry") << "Gnome-shell" << "Sh" << false;
        QTest::newRow("the entry inside a name") << "Sh" << "Gnome-shell" << false;
        QTest::newRow("svchost does not hide host") << "Svchost.exe" << "Host.exe" << false;
        QTest::newRow("a 34-character name") << QString(34, 'x') << QString(34, 'x') << true;
        QTest::newRow("a 60-character name") << long60 << long60 << true;
        // An entry of exactly 34 characters may be a longer name cut to the field, so it also
        // hides a name whose first 34 characters it matches.
        QTest::newRow("an old entry: the long name cut to 34") << long60.left(34) << long60 << true;
        // That prefix rule never reaches a name shorter than the entry.
        QTest::newRow("an old entry does not hide a shorter name") << long60.left(34) << long60.left(20) << false;
        // Only the first letter differs, so the 34-character prefixes differ and nothing is
        // hidden.
        QTest::newRow("an old entry hides only names it cuts from")
            << long60.left(34) << "B" + long60.mid(1) << false;
        // The star is compared as a plain character, not as a wildcard.
        QTest::newRow("a star is a character") << "St*r" << "Star" << false;
    }
    void hiddenNames()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QFETCH(bool, hides);
        QCOMPARE(HidesName(entry, name), hides);
        // The same entry goes through the list path too, with an unrelated entry beside it so that
        // removal can be seen to take out only the matching one.
        clsSimpleArray names;
        FillHiddenNames({entry, "Other.bin"}, names);
        QCOMPARE(HiddenNameSet(names).Hides(name), hides);
        // "U" takes out exactly what hides the name.
        QCOMPARE(RemoveHidingNames(names, name), hides);
        // Two entries go in; one remains when the tested entry hid the name, two when it did not.
        QCOMPARE(names.ListCount(), hides ? 1 : 2);
        QVERIFY(!HiddenNameSet(names).Hides(name));
    }

    void namesThatCannotBeKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("plain") << "Game.bin" << true;
        QTest::newRow("inner space") << "My Game" << true;
        // A leading space, a line break or an empty name cannot be kept as hidden; a space between
        // words can.
        QTest::newRow("leading space") << " Game" << false;
        QTest::newRow("line break") << "a\nb" << false;
        QTest::newRow("empty") << "" << false;
    }
    void namesThatCannotBeKept()
    {
        QFETCH(QString, name);
        QTEST(CanBeHidden(name), "kept");
    }

    void executableNameOfALinkChain()
    {
        // /usr/bin/python3 -> python3.11, java -> /etc/alternatives/java -> .../bin/java: a
        // favorite names what the process list shows, the file that runs.
        QTemporaryDir dir;
        QFile file(dir.filePath("python3.11"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // QFile::link takes the target first and the link name second, so python3 points at
        // python3.11 and python at python3, a chain of two links.
        QVERIFY(QFile::link(dir.filePath("python3.11"), dir.filePath("python3")));
        QVERIFY(QFile::link(dir.filePath("python3"), dir.filePath("python")));
        // The whole chain is followed to the real file's name, not just one step; a plain file
        // gives its own name.
        QCOMPARE(ExecutableFileName(dir.filePath("python")), QString("python3.11"));
        QCOMPARE(ExecutableFileName(dir.filePath("python3")), QString("python3.11"));
        QCOMPARE(ExecutableFileName(dir.filePath("python3.11")), QString("python3.11"));
        // A link that leads nowhere keeps its own name.
        QVERIFY(QFile::link(dir.filePath("missing"), dir.filePath("dangling")));
        QCOMPARE(ExecutableFileName(dir.filePath("dangling")), QString("dangling"));
    }

    void trimSpacesKeepsOtherWhiteSpace()
    {
        QCOMPARE(TrimSpaces("  a b  "), QString("a b"));
        // Only the space character is trimmed; a leading tab and a trailing newline survive.
        QCOMPARE(TrimSpaces("\ta\n"), QString("\ta\n"));
        // A string of spaces alone trims to empty.
        QCOMPARE(TrimSpaces("    "), QString());
    }
};

QTEST_APPLESS_MAIN(TestProcessEntry)
#include "tst_processentry.moc"
