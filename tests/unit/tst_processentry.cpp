#include "process/ProcessEntry.h"

#include <QtTest>

class TestProcessEntry : public QObject {
    Q_OBJECT
private slots:
    void properCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("proper");
        QTest::newRow("upper case") << "NOTEPAD.EXE" << "Notepad.exe";
        QTest::newRow("lower case") << "bash" << "Bash";
        QTest::newRow("words after spaces") << "my GAME launcher" << "My Game Launcher";
        QTest::newRow("words after tab and newline") << "a\tb\nc\rd" << "A\tB\nC\rD";
        QTest::newRow("word after NUL") << QString("x") + QChar(0) + "y" << QString("X") + QChar(0) + "Y";
        QTest::newRow("punctuation starts no word") << "kworker/0:1-events" << "Kworker/0:1-events";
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
        QTest::newRow("plain") << "Notepad.exe" << false << false << "Notepad.exe" + QString(23, ' ') + "0123";
        QTest::newRow("favorite") << "Notepad.exe" << true << false << "*Notepad.exe" + QString(22, ' ') + "0123";
        QTest::newRow("hidden") << "Notepad.exe" << false << true << "<Notepad.exe" + QString(22, ' ') + "0123";
        QTest::newRow("hidden favorite") << "Notepad.exe" << true << true << "<*Notepad.exe" + QString(21, ' ') + "0123";
        QTest::newRow("33 plain") << name33 << false << false << name33 + " 0123";
        QTest::newRow("33 favorite") << name33 << true << false << "*" + name33 + "0123";
        QTest::newRow("33 hidden favorite") << name33 << true << true << "<*" + name33.left(32) + "0123";
        QTest::newRow("34 plain") << name34 << false << false << name34 + "0123";
        QTest::newRow("34 favorite loses its last letter") << name34 << true << false << "*" + name34.left(33) + "0123";
        QTest::newRow("35 plain is cut") << name35 << false << false << name35.left(34) + "0123";
        QTest::newRow("35 hidden") << name35 << false << true << "<" + name35.left(33) + "0123";
    }
    void entries()
    {
        QFETCH(QString, name);
        QFETCH(bool, favorite);
        QFETCH(bool, hidden);
        QFETCH(QString, entry);
        const QString built = ProcessEntry(NameField(name), favorite, hidden, "0123");
        QCOMPARE(built, entry);
        QCOMPARE(EntryAffinity(built), QString("0123"));
        QCOMPARE(EntryNameField(built).size(), kNameFieldWidth);
    }

    void cutAtNull_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cut");
        QTest::newRow("no NUL") << "abc" << "abc";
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

    void trimSpacesKeepsOtherWhiteSpace()
    {
        QCOMPARE(TrimSpaces("  a b  "), QString("a b"));
        QCOMPARE(TrimSpaces("\ta\n"), QString("\ta\n"));
        QCOMPARE(TrimSpaces("    "), QString());
    }
};

QTEST_APPLESS_MAIN(TestProcessEntry)
#include "tst_processentry.moc"
