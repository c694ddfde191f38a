// The command line, and where an installed program keeps its files.
#include "shell/AppFolder.h"
#include "shell/CommandLine.h"

#include <QtTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // The version row below expects the program's name followed by this number and a newline, so
    // the version must be set before any row runs.
    void initTestCase() { QCoreApplication::setApplicationVersion("9.8.7"); }

    // Each row is checked twice: by the early check alone and by the full reading of the command
    // line.
    void outcomes_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after the program's name
        QTest::addColumn<bool>("early");            // answered before anything starts
        QTest::addColumn<bool>("run");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output"); // a part of it
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing") << QStringList{} << false << true << 0 << "" << "";
        QTest::newRow("help") << QStringList{"--help"} << true << false << 0 << "--version" << "";
        QTest::newRow("short help") << QStringList{"-h"} << true << false << 0 << "[options]" << "";
        QTest::newRow("help with Qt's options") << QStringList{"--help-all"} << true << false << 0 << "Options:" << "";
        QTest::newRow("version") << QStringList{"--version"} << true << false << 0 << "Corvane 9.8.7\n" << "";
        // The early check finds --help anywhere in the list, so it answers before the unknown
        // option can fail the run.
        QTest::newRow("help wins over an unknown option") << QStringList{"--bogus", "--help"} << true << false << 0
                                                          << "Options:" << "";
        // An unknown option gives status 2 and a message naming the option without its dashes;
        // nothing goes to the output.
        QTest::newRow("unknown option") << QStringList{"--bogus"} << false << false << 2 << ""
                                        << "corvane: Unknown option 'bogus'. (see corvane --help)\n";
        QTest::newRow("unknown short option") << QStringList{"-x"} << false << false << 2 << ""
                                              << "corvane: Unknown option 'x'. (see corvane --help)\n";
        // An argument that is not an option is accepted, and the program still runs.
        QTest::newRow("a file name changes nothing") << QStringList{"notes.txt"} << false << true << 0 << "" << "";
    }
    void outcomes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        // The reading functions take the whole argument list, program name first, as main receives
        // it.
        arguments.prepend("corvane");
        QTEST(AsksForHelpOrVersion(arguments), "early");
        const CommandLineOutcome outcome = ReadCommandLine(arguments);
        QTEST(outcome.run, "run");
        QTEST(outcome.status, "status");
        QVERIFY2(outcome.output.contains(output), qPrintable(outcome.output));
        // The contains check above passes for an empty expected part, so this line is what makes
        // an empty column mean no output at all.
        QCOMPARE(outcome.output.isEmpty(), output.isEmpty());
        QTEST(outcome.error, "error");
    }

    // A program installed beside its menu entry keeps its files in the per-user folder, even
    // where it may write to its bin folder (root); a copy in a folder of its own keeps them there.
    void installedProgramFolder()
    {
        QTemporaryDir prefix;
        QTemporaryDir data;
        // Pointing the per-user data folder at a temporary one lets the test see where the folder
        // gets created.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        QVERIFY(QDir().mkpath(prefix.filePath("bin")));
        const QString executable = prefix.filePath("bin/corvane");
        // With no menu entry beside it, the program keeps its files in its own bin folder,
        // returned with a trailing slash.
        QCOMPARE(ResolveAppFolder(executable), prefix.filePath("bin") + "/");
        QVERIFY(QDir().mkpath(prefix.filePath("share/applications")));
        // An empty file is enough: only its presence in share/applications switches the folder.
        QFile entry(prefix.filePath("share/applications/org.pellworth.Corvane.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.close();
        QCOMPARE(ResolveAppFolder(executable), data.path() + "/Corvane/");
        // Resolving the folder also creates it.
        QVERIFY(QFileInfo(data.path() + "/Corvane").isDir());
    }
};

// This macro makes a core application without a GUI, so the version set in initTestCase has an
// object to hold it.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
