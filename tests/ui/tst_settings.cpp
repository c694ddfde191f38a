// The settings, start at login and "Delete Settings", on a real main window.
#include "FormFixture.h"
#include "MessageBoxAnswer.h"
#include "favorites/FavoritesStore.h"
#include "shell/AutoStart.h"
#include "window/ListWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QtTest>

#include <cmath>

namespace {

// Reads back every key in the fixture's INI settings file as text. Keys carry their group prefix,
// such as "Tallowmere/Hwnd", and a missing file gives an empty map.
QMap<QString, QString> StoredSettings(const FormFixture &fixture)
{
    QMap<QString, QString> values;
    QSettings settings(fixture.home.settingsFile(), QSettings::IniFormat);
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key).toString());
    return values;
}

// Path of the autostart entry for a program of the given name, under the fixture's config folder;
// "corvane" gives ".../autostart/corvane.desktop".
QString EntryFile(const FormFixture &fixture, const QString &name)
{
    return fixture.home.configFolder() + "/autostart/" + name + ".desktop";
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives an empty array, so to the checks a missing file and an
    // empty one look the same.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program an Exec line runs, read back by freedesktop's desktop entry rules:
// the value's own escapes first, then the quoting of the argument.
QString ExecProgram(const QByteArray &entry)
{
    QString exec;
    // If several Exec= lines are present, the last one wins.
    for (const QString &line : QString::fromUtf8(entry).split('\n'))
        if (line.startsWith("Exec="))
            exec = line.mid(5);
    QString value;
    // First pass: only a doubled backslash is an escape at the value level, so each "\\" pair
    // becomes one backslash. Every other character passes through unchanged to the second pass.
    for (int i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size() && exec[i + 1] == '\\')
            value += exec[++i];
        else
            value += exec[i];
    }
    // The program must be one double-quoted argument. Anything else returns an empty string, which
    // no expected path equals.
    if (!value.startsWith('"') || !value.endsWith('"'))
        return {};
    QString program;
    // Second pass, inside the quotes: a backslash or a percent sign drops itself and keeps the
    // next character. For example, "/a/100%% b\\\\s" becomes "/a/100%% b\\s" after the first pass
    // and /a/100% b\s here.
    for (int i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\')
            ++i;
        else if (value[i] == '%')
            ++i; // "%%" is a literal %
        program += value[i];
    }
    return program;
}

int RoundHalfEven(double value)
{
    // std::nearbyint uses the current rounding mode, which by default sends halves to the even
    // neighbour: 5677.5 gives 5678, and 5676.5 gives 5676.
    return int(std::nearbyint(value));
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void firstStartUsesTheDefaults()
    {
        FormFixture fixture;
        Form1 &form = fixture.Load();
        QVERIFY(form.ConfirmRemvFav->isChecked() && form.SortFavByAff->isChecked());
        QVERIFY(!form.Check2->isChecked() && !form.MiniMe->isChecked() && !form.Start_Up->isChecked());
        QVERIFY(!form.TrayAsNum->isChecked());
        QCOMPARE(form.TrayColorIndex, 5);
        QVERIFY(form.ColurPik[5]->isChecked());
        // Centred as created (717 x 323 pixels inside its frame), halves to even; 4995 twips high.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Frame size minus client size is the decoration added around the window; the centring is
        // worked out on the framed size.
        const QSize frame = form.frameGeometry().size() - form.size();
        QCOMPARE(form.SavedHeight, 4995);
        // Centring in twips: half the free space times 15 twips per pixel is the free space times
        // 7.5. With a 1080-pixel screen and no frame, (1080 - 323) * 7.5 = 5677.5, which is stored
        // as 5678.
        QCOMPARE(form.SavedTop, RoundHalfEven((screen.height() - 323 - frame.height()) * 7.5));
        QCOMPARE(form.SavedLeft, RoundHalfEven((screen.width() - 717 - frame.width()) * 7.5));
        QVERIFY(form.isVisible());
        // 4995 twips / 15 = 333 pixels.
        QCOMPARE(form.height(), 333);
        // The shown position is the stored twips divided by 15, rounded in the same way.
        QCOMPARE(form.pos(), QPoint(RoundHalfEven(form.SavedLeft / 15.0), RoundHalfEven(form.SavedTop / 15.0)));
        // A first start writes only the Hwnd key; every other key waits for the exit.
        QCOMPARE(StoredSettings(fixture).keys(), QStringList{"Tallowmere/Hwnd"});
    }

    void unreadableValuesGiveTheDefaults()
    {
        FormFixture fixture;
        // Each value is unusable for its key: colour 9, a word for a flag, flags of 2 and -1, an
        // empty string, letters, a negative height and a number too large for an int. Each must
        // give its default.
        fixture.WriteSettings({{"TrayForeColor", "9"}, {"TrayAsNum", "yes"}, {"ConfirmRemvFav", "2"},
                               {"SortFavByAff", "-1"}, {"MiniMe", ""}, {"Top", "abc"}, {"Height", "-5"},
                               {"Left", "99999999999"}});
        Form1 &form = fixture.Load();
        QCOMPARE(form.TrayColorIndex, 5);
        QVERIFY(!form.TrayAsNum->isChecked());
        QVERIFY(form.ConfirmRemvFav->isChecked() && form.SortFavByAff->isChecked());
        QVERIFY(!form.MiniMe->isChecked());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QSize frame = form.frameGeometry().size() - form.size();
        QCOMPARE(form.SavedTop, RoundHalfEven((screen.height() - 323 - frame.height()) * 7.5));
        QCOMPARE(form.SavedLeft, RoundHalfEven((screen.width() - 717 - frame.width()) * 7.5));
        QCOMPARE(form.SavedHeight, 4995);
    }

    void aSettingsFileThatIsNotIni()
    {
        FormFixture fixture;
        QFile file(fixture.home.settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        static const char garbage[] = "\x00\xff\xfe garbage [[[ Top==== \n\x01\x02 MiniMe=1";
        // sizeof counts the terminating zero, so one byte is taken off. The explicit length keeps
        // the embedded zero byte, and the 3000 extra bytes follow.
        file.write(QByteArray(garbage, sizeof garbage - 1) + QByteArray(3000, '\xee'));
        file.close();
        Form1 &form = fixture.Load();
        QVERIFY(!form.MiniMe->isChecked());
        QCOMPARE(form.SavedHeight, 4995);
        QCOMPARE(form.TrayColorIndex, 5);
        // Picking colour 2 and exiting shows the file is rewritten as readable INI despite the
        // bytes it held.
        form.ColurPik[2]->trigger();
        form.RealExit();
        // The exit writes settings that read back.
        QCOMPARE(StoredSettings(fixture).value("Tallowmere/TrayForeColor"), QString("2"));
        QCOMPARE(StoredSettings(fixture).value("Tallowmere/Height"), QString("4995"));
    }

    void storedValuesAreRead()
    {
        FormFixture fixture;
        // The twips values divide by 15: Left 750 and Top 1500 give (50, 100), and Height 6000
        // gives 400 pixels.
        fixture.WriteSettings({{"TrayForeColor", "2"}, {"TrayAsNum", "1"}, {"ConfirmRemvFav", "0"}, {"AutoSet", "1"},
                               {"SortFavByAff", "0"}, {"Top", "1500"}, {"Left", "750"}, {"Height", "6000"}});
        Form1 &form = fixture.Load();
        QCOMPARE(form.TrayColorIndex, 2);
        QVERIFY(form.TrayAsNum->isChecked());
        QVERIFY(!form.ConfirmRemvFav->isChecked() && !form.SortFavByAff->isChecked());
        // AutoSet = 1 is shown ticking both Check2 and Check1.
        QVERIFY(form.Check2->isChecked() && form.Check1->isChecked());
        QCOMPARE(form.pos(), QPoint(50, 100));
        QCOMPARE(form.height(), 400);
    }

    void aPlaceOffTheScreenIsBroughtBack()
    {
        FormFixture fixture;
        // Top -3000 is 200 pixels above the screen and Left 99000 is 6600 pixels across. Loading
        // pulls the frame back so its top and right edges sit on the available area.
        fixture.WriteSettings({{"Top", "-3000"}, {"Left", "99000"}, {"Height", "6000"}});
        Form1 &form = fixture.Load();
        const QRect area = form.screen()->availableGeometry();
        QCOMPARE(form.frameGeometry().top(), area.top());
        QCOMPARE(form.frameGeometry().right(), area.right());
    }

    void nothingIsWrittenBeforeTheExit()
    {
        FormFixture fixture;
        Form1 &form = fixture.Load();
        for (QCheckBox *box : {form.Start_Up, form.MiniMe, form.Check2, form.SortFavByAff, form.ConfirmRemvFav})
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        form.ColurPik[1]->trigger();
        // Closing through the window handle hides the window without exiting, so neither settings
        // nor an entry are written.
        form.windowHandle()->close(); // the close box
        QVERIFY(!form.isVisible());
        QCOMPARE(StoredSettings(fixture).keys(), QStringList{"Tallowmere/Hwnd"});
        QVERIFY(!QFile::exists(EntryFile(fixture, "corvane")));
    }

    void theExitWritesEveryKey()
    {
        FormFixture fixture;
        Form1 &form = fixture.Load();
        form.ColurPik[3]->trigger();
        form.TrayAsNum->setChecked(true);
        for (QCheckBox *box : {form.Start_Up, form.MiniMe, form.Check2, form.SortFavByAff, form.ConfirmRemvFav})
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        // The move and resize come back as twips: (100, 50) gives Left 1500 and Top 750, and 400
        // pixels gives Height 6000.
        form.move(100, 50);
        form.resize(form.width(), 400);
        // Hwnd was written at load; it is read here so the map below can expect the same value.
        const QString hwnd = StoredSettings(fixture).value("Tallowmere/Hwnd");
        form.mnuExit->trigger();
        const QMap<QString, QString> expected{
            {"Tallowmere/Hwnd", hwnd},      {"Tallowmere/TrayForeColor", "3"}, {"Tallowmere/TrayAsNum", "1"},
            {"Tallowmere/ConfirmRemvFav", "0"}, {"Tallowmere/AutoSet", "1"},   {"Tallowmere/MiniMe", "1"},
            {"Tallowmere/SortFavByAff", "0"}, {"Tallowmere/Top", "750"},      {"Tallowmere/Left", "1500"},
            {"Tallowmere/Height", "6000"},
        };
        // Comparing whole maps also fails on any extra key.
        QCOMPARE(StoredSettings(fixture), expected);
        // The keys sit in a [Tallowmere] group, not in the INI general section.
        QVERIFY(ReadAll(fixture.home.settingsFile()).contains("[Tallowmere]"));
        QVERIFY(QFile::exists(EntryFile(fixture, "corvane")));
    }

    void autostartEntry_data()
    {
        QTest::addColumn<QString>("folder");
        // The second and third rows name folders that need escaping in an Exec line: spaces,
        // non-ASCII letters, quotes, backticks, a dollar sign, a percent sign, a backslash and a
        // semicolon.
        QTest::newRow("plain") << "apps";
        QTest::newRow("spaces and letters beyond ASCII") << QString::fromUtf8("Mes Programmes/ünïcødé €");
        QTest::newRow("characters a shell would read") << QString::fromUtf8("a \"q\" `id` $HOME 100% back\\slash; x");
    }
    void autostartEntry()
    {
        QFETCH(QString, folder);
        FormFixture fixture;
        const QString program = fixture.home.dataFolder() + "/" + folder + "/corvane";
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        // The program is copied so that the Platform below reports the new path, and the entry
        // must point there.
        QVERIFY(QFile::copy(fixture.home.programPath(), program));
        const Platform platform{fixture.table, program, fixture.home.runtimeFolder()};
        {
            Form1 form(platform);
            form.Load();
            QTest::mouseClick(form.Start_Up, Qt::LeftButton, {}, QPoint(5, 5));
            form.RealExit();
        }
        const QString entry = EntryFile(fixture, "corvane");
        QVERIFY(QFile::exists(entry));
        // The Exec line, read back by desktop entry rules, must give exactly the program path,
        // however odd its folder.
        QCOMPARE(ExecProgram(ReadAll(entry)), program);
        QProcess validate;
        validate.start("desktop-file-validate", {entry});
        // Waits up to 10 seconds; the test needs desktop-file-validate on the PATH.
        QVERIFY2(validate.waitForFinished(10000), "desktop-file-validate did not run (desktop-file-utils missing?)");
        const QByteArray report = validate.readAllStandardOutput() + validate.readAllStandardError();
        // Warnings pass, but the word "error" in either output stream fails the test and prints
        // the report.
        QVERIFY2(validate.exitCode() == 0 && !report.contains("error"), report.constData());

        // A later start finds the option on; the next exit writes the entry anew.
        QFile::remove(entry);
        {
            Form1 form(platform);
            form.Load();
            // With the entry removed, the box loads unticked, so the option is read from whether
            // the entry exists.
            QVERIFY(!form.Start_Up->isChecked());
            form.RealExit();
        }
        QVERIFY(!QFile::exists(entry)); // off: removed at every exit
    }

    void entryFollowsTheExecutable()
    {
        FormFixture fixture;
        // Loads a form for the given program, optionally ticks Start_Up, exits, and returns
        // whether the option was already on at load.
        const auto run = [&](const QString &program, bool tick) {
            const Platform platform{fixture.table, program, fixture.home.runtimeFolder()};
            Form1 form(platform);
            form.Load();
            const bool registered = form.Start_Up->isChecked();
            if (tick)
                QTest::mouseClick(form.Start_Up, Qt::LeftButton, {}, QPoint(5, 5));
            form.RealExit();
            return registered;
        };
        const QString first = fixture.home.dataFolder() + "/first/corvane";
        const QString moved = fixture.home.dataFolder() + "/moved/corvane";
        const QString renamed = fixture.home.dataFolder() + "/moved/corvane-renamed.bin";
        // The first run finds the option off and ticks it, so the exit writes an entry for the
        // first path.
        QVERIFY(!run(first, true));
        QCOMPARE(ExecProgram(ReadAll(EntryFile(fixture, "corvane"))), first);
        // Moved: the option is still on, and the exit points the entry to the new place.
        QVERIFY(run(moved, false));
        QCOMPARE(ExecProgram(ReadAll(EntryFile(fixture, "corvane"))), moved);
        // Renamed: another name, so the option reads off; the old entry stays.
        QVERIFY(!run(renamed, false));
        QVERIFY(QFile::exists(EntryFile(fixture, "corvane")));
        QVERIFY(!QFile::exists(EntryFile(fixture, "corvane-renamed")));
    }

    void deleteSettings()
    {
        FormFixture fixture;
        fixture.WriteSettings({{"TrayForeColor", "1"}, {"MiniMe", "0"}, {"Top", "150"}});
        fixture.WriteProgramFile("Hidden.txt", "Old.bin\r\n");
        // The entry is registered beforehand, so the form loads with Start_Up ticked and a Yes
        // answer has an entry to remove.
        SetStartWithWindows("corvane", fixture.home.programPath(), true);
        fixture.table.Add("game.bin");
        Form1 &form = fixture.Load();
        QVERIFY(form.Start_Up->isChecked());
        const QByteArray settingsBefore = ReadAll(fixture.home.settingsFile());

        // No: nothing changes and the program goes on.
        {
            // Answers the next message box with No and records what was shown.
            MessageBoxAnswer answer(QMessageBox::No);
            QTest::mouseClick(form.Command10, Qt::LeftButton);
            QCOMPARE(answer.texts(), QStringList{"Delete saved settings and exit?"});
            QCOMPARE(answer.seen.first().icon, QMessageBox::Question);
            QCOMPARE(answer.seen.first().defaultButton, QMessageBox::No);
        }
        QVERIFY(!form.HasEnded());
        QCOMPARE(ReadAll(fixture.home.settingsFile()), settingsBefore);
        QVERIFY(QFile::exists(EntryFile(fixture, "corvane")));

        // Yes: settings and entry go; the favorites and hidden names changed are still saved.
        form.List2->addItem(FavoriteEntry("Game.bin", "0"));
        // Both lists are edited and their change flags set; after Yes, both files are checked for
        // the new contents.
        form.FavoritesChanged = true;
        form.HiddenNames.AddItem("New.bin");
        form.HiddenChanged = true;
        {
            MessageBoxAnswer answer(QMessageBox::Yes);
            QTest::mouseClick(form.Command10, Qt::LeftButton);
        }
        QVERIFY(form.HasEnded());
        // Deleting leaves no key at all, not even Hwnd.
        QCOMPARE(StoredSettings(fixture), (QMap<QString, QString>{}));
        QVERIFY(!QFile::exists(EntryFile(fixture, "corvane")));
        QCOMPARE(fixture.ReadProgramFile("MyFav.Affinity"), (FavoriteEntry("Game.bin", "0") + "\r\n").toUtf8());
        // The added name is written first, ahead of the name read from the file.
        QCOMPARE(fixture.ReadProgramFile("Hidden.txt"), QByteArray("New.bin\r\nOld.bin\r\n"));
    }

    void aMaximisedWindowKeepsThePlacementLastRemembered()
    {
        FormFixture fixture;
        fixture.WriteSettings({{"Top", "1500"}, {"Left", "1500"}, {"Height", "5400"}});
        Form1 &form = fixture.Load();
        form.move(40, 30);
        // Hiding records the normal placement in twips: 40 and 30 pixels become Left 600 and Top
        // 450.
        form.windowHandle()->close(); // remembers (40, 30)
        form.ShowMainWindow();
        // The maximised geometry is not stored. The exit writes the placement remembered at the
        // hide, and Height keeps the loaded 5400.
        form.showMaximized();
        QVERIFY(form.isMaximized());
        form.RealExit();
        const QMap<QString, QString> stored = StoredSettings(fixture);
        QCOMPARE(stored.value("Tallowmere/Top"), QString("450"));
        QCOMPARE(stored.value("Tallowmere/Left"), QString("600"));
        QCOMPARE(stored.value("Tallowmere/Height"), QString("5400"));
    }

    void startHiddenInTheTray()
    {
        FormFixture fixture;
        fixture.WriteSettings({{"MiniMe", "1"}, {"Top", "1500"}, {"Left", "750"}, {"Height", "6000"}});
        Form1 &form = fixture.Load();
        // MiniMe = 1 loads the form hidden, with a tray icon.
        QVERIFY(!form.isVisible());
        QVERIFY(form.TrayIcon);
        // A double click on the tray icon shows the window at its stored place and height.
        emit form.TrayIcon->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(form.isVisible());
        QCOMPARE(form.pos(), QPoint(50, 100));
        QCOMPARE(form.height(), 400);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
