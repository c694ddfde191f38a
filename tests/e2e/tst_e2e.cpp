// The program as a user meets it: started from a folder of its own in a desktop session made of
// real programs (Xvfb, openbox, trayer, the accessibility bus), driven with real clicks and
// keys, checked by what it does to processes and files. Screenshots of each scenario are kept
// in <build>/e2e-screenshots.
#include "ChildProcess.h"
#include "Desktop.h"
#include "ProgramRun.h"
#include "XSession.h"
#include "favorites/FavoritesStore.h"
#include "process/Affinity.h"
#include "process/LinuxProcessServices.h"
#include "process/ProcessEntry.h"

#include <QApplication>
#include <QtTest>

#include <csignal>

namespace {

XSession *g_session = nullptr;

// Waits for a condition with a deadline; a failure names what was waited for.
// The screen at that moment is kept as "failed-<test>.png".
#define WAIT_FOR(condition, deadlineMs, what)                                                                    \
    do {                                                                                                         \
        if (!WaitFor([&] { return bool(condition); }, deadlineMs)) {                                             \
            Desktop(*g_session).Screenshot(QStringLiteral("failed-") + QTest::currentTestFunction());            \
            QFAIL(qPrintable(QStringLiteral("waited %1 ms for %2").arg(deadlineMs).arg(what)));                  \
        }                                                                                                        \
    } while (false)

bool AllThreadsOn(qint32 pid, quint32 mask)
{
    const std::vector<int> threads = ThreadIds(pid);
    return !threads.empty() && std::all_of(threads.begin(), threads.end(), [&](int tid) { return ThreadMask(tid) == mask; });
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

std::optional<Accessible> RowNamed(const std::vector<Accessible> &rows, const QString &prefix)
{
    for (const Accessible &row : rows)
        if (row.name.startsWith(prefix))
            return row;
    return std::nullopt;
}

// True when a row beginning with the prefix is listed and ends with the text. (A row read a
// moment ago may be gone at the next read of the tree.)
bool RowShows(const std::vector<Accessible> &rows, const QString &prefix, const QString &ending)
{
    const std::optional<Accessible> row = RowNamed(rows, prefix);
    return row && row->name.endsWith(ending);
}

// The lowest and the highest CPU among 0 to 3 that this machine lets us use.
int LowestCpu()
{
    return qCountTrailingZeroBits(AllowedMask() & 0xF);
}
int HighestCpu()
{
    return 31 - qCountLeadingZeroBits(AllowedMask() & 0xF);
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT
private:
    Desktop desktop{*g_session};

    // Starts the program from the home's folder, as a user would, and waits for its window
    // (or, started hidden, for its tray icon) and its first process list.
    void Start(const ProgramHome &home, QProcess &program, bool hidden = false)
    {
        QProcessEnvironment env = g_session->environment();
        env.insert("XDG_RUNTIME_DIR", home.runtimeFolder());
        env.insert("XDG_CONFIG_HOME", home.configFolder());
        env.insert("XDG_DATA_HOME", home.dataFolder());
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        program.setProcessEnvironment(env);
        program.setProgram(home.programPath());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        QVERIFY(program.waitForStarted(5000));
        if (hidden) {
            WAIT_FOR(desktop.TrayIcon(), 10000, "the tray icon");
            return;
        }
        WAIT_FOR(desktop.MainWindow(program.processId()), 10000, "the main window");
        WAIT_FOR(!desktop.ListRows(program.processId(), 0).empty(), 10000, "the process list to be filled");
    }

    void Stop(QProcess &program)
    {
        if (program.state() == QProcess::NotRunning)
            return;
        ::kill(program.processId(), SIGTERM);
        program.waitForFinished(10000);
    }

    void ClickButton(qint64 pid, const QString &caption)
    {
        const std::optional<Accessible> button = desktop.Find(pid, "push button", caption);
        QVERIFY2(button && button->showing, qPrintable("no button " + caption));
        desktop.Click(button->center());
    }

    // Sets the four CPU boxes of the process pane by clicking the ones that differ. Selecting
    // a row ticked them from its affinity text.
    void TickCpus(qint64 pid, const QString &rowAffinity, quint32 mask)
    {
        const quint32 ticked = quint32(MaskFromText(rowAffinity).LowBits());
        for (int cpu = 0; cpu < 4; ++cpu) {
            const std::optional<Accessible> box = desktop.Find(pid, "check box", QStringLiteral("CPU %1").arg(cpu));
            QVERIFY(box);
            if (box->enabled && bool(ticked & (1u << cpu)) != bool(mask & (1u << cpu)))
                desktop.Click(box->center());
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(g_session->isValid(), qPrintable(g_session->error()));
        WAIT_FOR(desktop.Grab().width() > 0, 5000, "the screen");
    }

    void autoSetPinsAFavoriteThatStarts()
    {
        ProgramHome home;
        const quint32 wanted = 1u << HighestCpu();
        QVERIFY2(wanted != (AllowedMask() & 0xF), "needs two CPUs to see a change");
        const QString probe = CopyTestChild(home.dataFolder(), "corvane-e2e-autoset");
        WriteAll(home.programFolder() + "/MyFav.Affinity",
                 (FavoriteEntry("Corvane-e2e-autoset", AffinityTexts[wanted]) + "\r\n").toUtf8());
        WriteAll(home.settingsFile(), "[Tallowmere]\nAutoSet=1\n");
        QProcess program;
        Start(home, program);
        const qint64 pid = program.processId();

        for (const QStringList &arguments : {QStringList{}, QStringList{"--threads", "6"}}) {
            QElapsedTimer clock;
            clock.start();
            ChildProcess child(probe, arguments);
            QVERIFY(child.started());
            WAIT_FOR(AllThreadsOn(child.pid(), wanted), 5000, "every thread of the favorite on its CPUs");
            qInfo("%s-threaded favorite pinned %lld ms after it started", arguments.isEmpty() ? "single" : "multi",
                  clock.elapsed());
            const QString row = "*Corvane-e2e-autoset";
            WAIT_FOR(RowShows(desktop.ListRows(pid, 0), row, AffinityTexts[wanted]), 5000,
                     "the favorite's row with its mark and new affinity");
            desktop.Screenshot(arguments.isEmpty() ? "autoset-single" : "autoset-multi");
            child.stop();
        }
        Stop(program);
        QCOMPARE(program.exitCode(), 0);
    }

    void trayIconShowsTheUsage()
    {
        ProgramHome home;
        QProcess program;
        Start(home, program);
        const qint64 pid = program.processId();
        const std::optional<QRect> icon = desktop.TrayIcon();
        QVERIFY(icon);
        // Idle: the gauge is (nearly) empty. Both CPUs busy: it fills with the red of the
        // default colour.
        WAIT_FOR(RedShare(desktop.Grab(*icon)) < 0.3, 10000, "an idle gauge");
        const QImage idle = desktop.Grab(*icon);
        desktop.Screenshot("tray-gauge-idle");
        std::vector<std::unique_ptr<ChildProcess>> busy;
        for (int cpu = 0; cpu < 2; ++cpu)
            busy.push_back(std::make_unique<ChildProcess>(TestChildPath(), QStringList{"--threads", "1", "--busy"}));
        WAIT_FOR(RedShare(desktop.Grab(*icon)) > 0.5 && desktop.Grab(*icon) != idle, 10000, "a full gauge under load");
        desktop.Screenshot("tray-gauge-busy");
        const double fullGauge = RedShare(desktop.Grab(*icon));

        // Number mode, by the box on the CPU panel: digits instead of a block.
        ClickButton(pid, "CPU");
        const QString caption = "Show Total CPU Usage in Tray as Number";
        WAIT_FOR(desktop.Find(pid, "check box", caption) && desktop.Find(pid, "check box", caption)->showing, 5000,
                 "the CPU panel");
        desktop.Click(desktop.Find(pid, "check box", caption)->center());
        WAIT_FOR(RedShare(desktop.Grab(*icon)) > 0.05 && RedShare(desktop.Grab(*icon)) < fullGauge * 0.7, 5000,
                 "digits in the tray");
        desktop.Screenshot("tray-number-busy");
        desktop.Screenshot("cpu-panel");
        busy.clear();
        Stop(program);
    }

    void closeBoxTrayAndExit()
    {
        ProgramHome home;
        WriteAll(home.programFolder() + "/MyFav.Affinity", (FavoriteEntry("Editor.bin", "0") + "\r\n").toUtf8());
        QProcess program;
        Start(home, program);
        const qint64 pid = program.processId();
        const QRect placed = *desktop.MainWindow(pid);

        // The close box sends the window to the tray; the program runs on.
        desktop.Click(*desktop.CloseBox(pid));
        WAIT_FOR(!desktop.MainWindow(pid), 5000, "the window to go to the tray");
        QCOMPARE(program.state(), QProcess::Running);
        desktop.Screenshot("closed-to-tray");

        // A double-click on the tray icon brings it back at its place.
        desktop.Click(desktop.TrayIcon()->center(), 1, 2);
        WAIT_FOR(desktop.MainWindow(pid), 5000, "the window back from the tray");
        QCOMPARE(desktop.MainWindow(pid)->topLeft(), placed.topLeft());

        // A change to the favorites, by the picker: right-click the favorite, tick the last
        // CPU box there, Apply.
        const Accessible favorite = desktop.ListRows(pid, 1).at(0);
        desktop.Click(favorite.center());
        const QPoint opened(favorite.extents.left() + 20, favorite.center().y());
        desktop.Click(opened, 3);
        desktop.Screenshot("picker");
        desktop.Click(opened + QPoint(31 + 6, 9 + 16 * HighestCpu() + 6));
        desktop.Click(opened + QPoint(57, 89)); // "Apply"
        const QString changed = FavoriteEntry("Editor.bin", LowestCpu() == HighestCpu() ? "0" :
                                              AffinityTexts[(1u << LowestCpu()) | (1u << HighestCpu())]);
        WAIT_FOR(RowNamed(desktop.ListRows(pid, 1), changed), 5000, "the favorite with its new affinity");

        // The tray menu: right-click, the last item ("Exit Corvane").
        desktop.Click(desktop.TrayIcon()->center(), 3);
        desktop.Screenshot("tray-menu");
        desktop.Key("Up");
        desktop.Key("Return");
        WAIT_FOR(program.state() == QProcess::NotRunning, 10000, "the program to end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(ReadAll(home.programFolder() + "/MyFav.Affinity"), (changed + "\r\n").toUtf8());
        QSettings settings(home.settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.value("Tallowmere/Height").toInt(), placed.height() * 15);
        for (const char *key : {"TrayForeColor", "TrayAsNum", "ConfirmRemvFav", "AutoSet", "MiniMe", "SortFavByAff",
                                "Top", "Left", "Height"})
            QVERIFY2(settings.contains(QString("Tallowmere/") + key), key);
    }

    void secondStartWakesTheFirst()
    {
        ProgramHome home;
        QProcess first;
        Start(home, first);
        const qint64 pid = first.processId();
        desktop.Click(*desktop.CloseBox(pid));
        WAIT_FOR(!desktop.MainWindow(pid), 5000, "the window to go to the tray");
        QProcessEnvironment env = g_session->environment();
        env.insert("XDG_RUNTIME_DIR", home.runtimeFolder());
        env.insert("XDG_CONFIG_HOME", home.configFolder());
        // Help and version print and end; the first instance is not woken by them.
        for (const char *option : {"--help", "--version"}) {
            QProcess asking;
            asking.setProcessEnvironment(env);
            asking.start(home.programPath(), {option});
            QVERIFY(asking.waitForFinished(10000));
            QCOMPARE(asking.exitCode(), 0);
            QVERIFY2(asking.readAllStandardOutput().contains(option == QByteArray("--help") ? "Usage:" : "Corvane "), option);
        }
        QTest::qWait(1000);
        QCOMPARE(desktop.MainWindowState(pid), QString("Withdrawn"));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(home.programPath());
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        WAIT_FOR(desktop.MainWindow(pid), 5000, "the first window woken by the second start");
        QCOMPARE(first.state(), QProcess::Running);
        desktop.Screenshot("woken-by-second-start");
        Stop(first);
    }

    void everyActionByClicks()
    {
        ProgramHome home;
        const QString probeName = "corvane-e2e-actions";
        ChildProcess probe(CopyTestChild(home.dataFolder(), probeName), {"--threads", "3"});
        QVERIFY(probe.started());
        SetStartWithWindowsEntry(home);
        QProcess program;
        Start(home, program);
        const qint64 pid = program.processId();
        const QString row = ProperCase(probeName);

        // Apply: the probe's row, one CPU, every thread.
        WAIT_FOR(RowNamed(desktop.ListRows(pid, 0), row), 5000, "the probe's row");
        desktop.Click(RowNamed(desktop.ListRows(pid, 0), row)->center());
        WAIT_FOR(desktop.Find(pid, "push button", "Apply")->enabled, 5000, "Apply enabled by the selection");
        const quint32 target = 1u << LowestCpu();
        TickCpus(pid, EntryAffinity(RowNamed(desktop.ListRows(pid, 0), row)->name), target);
        ClickButton(pid, "Apply");
        WAIT_FOR(AllThreadsOn(probe.pid(), target), 5000, "every thread of the probe on the ticked CPU");
        WAIT_FOR(RowShows(desktop.ListRows(pid, 0), row, AffinityTexts[target]), 5000,
                 "the row showing the new affinity");
        desktop.Screenshot("apply");

        // H hides the name; Show All shows it again, marked.
        ClickButton(pid, "H");
        WAIT_FOR(!RowNamed(desktop.ListRows(pid, 0), row), 5000, "the hidden row to go");
        desktop.Click(desktop.Find(pid, "check box", "Show All")->center());
        WAIT_FOR(RowNamed(desktop.ListRows(pid, 0), "<" + row), 5000, "the row back with the hidden mark");
        // Marked rows sort first, above the row that stays first in view: the wheel goes up.
        const QPoint overTheList = desktop.MainWindow(pid)->topLeft() + QPoint(120, 100);
        for (int turn = 0; turn < 5; ++turn)
            desktop.Click(overTheList, 4);
        desktop.Screenshot("hidden-shown-all");

        // Add to Fav from the hidden row: it leaves the hidden names and becomes a favorite.
        desktop.Click(RowNamed(desktop.ListRows(pid, 0), "<" + row)->center());
        WAIT_FOR(desktop.Find(pid, "push button", "Add to Fav")->enabled, 5000, "Add to Fav enabled");
        ClickButton(pid, "Add to Fav");
        WAIT_FOR(RowNamed(desktop.ListRows(pid, 1), row), 5000, "the new favorite");
        WAIT_FOR(RowNamed(desktop.ListRows(pid, 0), "*" + row), 5000, "the process marked as a favorite");
        desktop.Screenshot("added-to-favorites");

        // Remove, answering the question with Yes.
        desktop.Click(RowNamed(desktop.ListRows(pid, 1), row)->center());
        ClickButton(pid, "Remove");
        WAIT_FOR(desktop.Find(pid, "push button", "Yes"), 5000, "the question");
        desktop.Screenshot("remove-question");
        desktop.Click(desktop.Find(pid, "push button", "Yes")->center());
        WAIT_FOR(!RowNamed(desktop.ListRows(pid, 1), row), 5000, "the favorite to go");
        WAIT_FOR(RowNamed(desktop.ListRows(pid, 0), row), 5000, "the process row without marks");

        // Delete Settings from the options panel: the program ends, the settings and the
        // autostart entry go, the hidden names it changed are saved.
        ClickButton(pid, "Options");
        WAIT_FOR(desktop.Find(pid, "push button", "Delete Settings")->showing, 5000, "the options panel");
        desktop.Screenshot("options");
        ClickButton(pid, "Delete Settings");
        WAIT_FOR(desktop.Find(pid, "push button", "Yes"), 5000, "the question");
        desktop.Click(desktop.Find(pid, "push button", "Yes")->center());
        WAIT_FOR(program.state() == QProcess::NotRunning, 10000, "the program to end");
        QCOMPARE(program.exitCode(), 0);
        QSettings settings(home.settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.allKeys(), QStringList{});
        QVERIFY(!QFile::exists(home.configFolder() + "/autostart/corvane.desktop"));
        QCOMPARE(ReadAll(home.programFolder() + "/Hidden.txt"), QByteArray());
        QCOMPARE(ReadAll(home.programFolder() + "/MyFav.Affinity"), QByteArray());
    }

    void terminationSavesAsExitDoes()
    {
        ProgramHome home;
        WriteAll(home.programFolder() + "/MyFav.Affinity", (FavoriteEntry("Tool.bin", "0") + "\r\n").toUtf8());
        QProcess program;
        Start(home, program);
        const qint64 pid = program.processId();
        // An option ticked and a favorite removed, by clicks.
        ClickButton(pid, "Options");
        WAIT_FOR(desktop.Find(pid, "check box", "Minimize to Tray on Start")->showing, 5000, "the options panel");
        desktop.Click(desktop.Find(pid, "check box", "Minimize to Tray on Start")->center());
        desktop.Click(desktop.Find(pid, "check box", "Always Ask Before Removing Favorites")->center());
        desktop.Click(desktop.ListRows(pid, 1).at(0).center());
        ClickButton(pid, "Remove");
        WAIT_FOR(desktop.ListRows(pid, 1).empty(), 5000, "the favorite to go");
        ::kill(pid, SIGTERM);
        WAIT_FOR(program.state() == QProcess::NotRunning, 10000, "the program to end on SIGTERM");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(ReadAll(home.programFolder() + "/MyFav.Affinity"), QByteArray());
        QSettings settings(home.settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.value("Tallowmere/MiniMe").toString(), QString("1"));
        QCOMPARE(settings.value("Tallowmere/ConfirmRemvFav").toString(), QString("0"));

        // And the next start honours the option: only the tray icon shows.
        QProcess again;
        Start(home, again, true);
        QVERIFY(!desktop.MainWindow(again.processId()));
        desktop.Screenshot("started-in-the-tray");
        Stop(again);
    }

    void aFavoriteOutlivesSigkill()
    {
        ProgramHome home;
        ChildProcess probe(CopyTestChild(home.dataFolder(), "corvane-e2e-kept"), {"--threads", "1"});
        QVERIFY(probe.started());
        QProcess program;
        Start(home, program);
        const qint64 pid = program.processId();
        const QString row = ProperCase(QString("corvane-e2e-kept"));
        WAIT_FOR(RowNamed(desktop.ListRows(pid, 0), row), 5000, "the probe's row");
        desktop.Click(RowNamed(desktop.ListRows(pid, 0), row)->center());
        WAIT_FOR(desktop.Find(pid, "push button", "Add to Fav")->enabled, 5000, "Add to Fav enabled");
        ClickButton(pid, "Add to Fav");
        WAIT_FOR(RowNamed(desktop.ListRows(pid, 1), row), 5000, "the new favorite");
        QTest::qWait(2000);
        ::kill(pid, SIGKILL); // no exit, no saving at the end
        QVERIFY(program.waitForFinished(5000));
        QVERIFY(ReadAll(home.programFolder() + "/MyFav.Affinity").startsWith(NameField(row).toUtf8()));
        QProcess again;
        Start(home, again);
        WAIT_FOR(RowNamed(desktop.ListRows(again.processId(), 1), row), 5000, "the favorite at the next start");
        Stop(again);
    }

    void aRowHoldsStillUnderChurn()
    {
        ProgramHome home;
        // Enough rows above the helper that the pane must be scrolled to reach it.
        const QString filler = CopyProgram("/bin/sleep", home.dataFolder(), "aaa-filler");
        std::vector<std::unique_ptr<QProcess>> fillers;
        for (int i = 0; i < 24; ++i) {
            fillers.push_back(std::make_unique<QProcess>());
            fillers.back()->start(filler, {"600"});
        }
        ChildProcess helper(CopyTestChild(home.dataFolder(), "corvane-e2e-helper"), {"--threads", "3"});
        QVERIFY(helper.started());
        // Short processes sorting above and below the helper, about 25 starts a second.
        const QString early = CopyProgram("/bin/sleep", home.dataFolder(), "abc-churn");
        const QString late = CopyProgram("/bin/sleep", home.dataFolder(), "zzz-churn");
        QProcess churn;
        churn.start("bash", {"-c", QString("while :; do '%1' 0.3 & '%2' 0.3 & sleep 0.1; done").arg(early, late)});
        QVERIFY(churn.waitForStarted(5000));

        QProcess program;
        Start(home, program);
        const qint64 pid = program.processId();
        const QRect window = *desktop.MainWindow(pid);
        // The pane's visible band: below its top edge, above the window's bottom margin.
        const int paneTop = window.top() + 63;
        const int paneBottom = window.bottom() - 8;
        const QString name = ProperCase(QString("corvane-e2e-helper"));
        const auto helperRow = [&] { return RowNamed(desktop.ListRows(pid, 0), name); };
        QVERIFY2(helperRow() && helperRow()->extents.top() > paneBottom, "the helper is in view without scrolling");

        // A click into the list makes its pane the one the wheel scrolls; then the wheel,
        // down while the helper is below the pane and up while it is above.
        desktop.Click(QPoint(window.left() + 120, paneTop + 8));
        std::optional<Accessible> row;
        bool inView = false;
        for (int turn = 0; turn < 60 && !inView; ++turn) {
            // Read twice, a moment apart: the wheel's last notches may still be on their way.
            row = helperRow();
            QTest::qWait(300);
            const std::optional<Accessible> again = helperRow();
            if (!row || !again || again->extents != row->extents)
                continue;
            inView = row->extents.top() >= paneTop && row->extents.bottom() <= paneBottom;
            if (inView)
                break;
            const int rowsAway = qMax(1, qAbs(row->extents.center().y() - (paneTop + paneBottom) / 2) / 16 - 4);
            desktop.Wheel(QPoint(window.left() + 120, paneTop + 60),
                          row->extents.top() > paneBottom ? -qMin(rowsAway, 8) : qMin(rowsAway, 8));
        }
        QVERIFY2(inView, "the wheel did not bring the helper into view");
        desktop.Click(row->center());
        WAIT_FOR(desktop.Find(pid, "push button", "Apply")->enabled, 5000, "Apply enabled by the selection");
        const quint32 target = 1u << LowestCpu();
        TickCpus(pid, EntryAffinity(row->name), target);
        ClickButton(pid, "Apply");
        WAIT_FOR(AllThreadsOn(helper.pid(), target), 5000, "every thread of the helper on the ticked CPU");
        desktop.Screenshot("churn-apply");
        // Not a neighbour: the fillers above it keep every CPU.
        for (const auto &process : fillers)
            QCOMPARE(ThreadMask(int(process->processId())), AllowedMask());
        churn.kill();
        churn.waitForFinished(3000);
        for (const auto &process : fillers)
            process->kill();
        Stop(program);
    }

    void statusNotifierHostActivateShowsTheWindow()
    {
        // A tray host on the session bus, as on KDE Plasma, GNOME with AppIndicator and most
        // panels: it reports a click as Activate, never as a double-click.
        QProcess host;
        host.setProcessEnvironment(g_session->environment());
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(QStringLiteral(CORVANE_SNI_HOST), {});
        QVERIFY(host.waitForStarted(5000));
        QByteArray said;
        const auto heard = [&](const char *what) {
            said += host.readAllStandardOutput();
            return said.contains(what);
        };
        WAIT_FOR(heard("ready"), 5000, "the StatusNotifierItem host");
        ProgramHome home;
        QProcess program;
        Start(home, program);
        const qint64 pid = program.processId();
        WAIT_FOR(heard("registered"), 10000, "the tray icon to register with the host");
        QVERIFY2(!desktop.TrayIcon(), "the icon went to the XEmbed tray as well");

        desktop.Click(*desktop.CloseBox(pid));
        WAIT_FOR(!desktop.MainWindow(pid), 5000, "the window to go to the tray");
        QCOMPARE(desktop.MainWindowState(pid), QString("Withdrawn"));
        host.write("activate\n");
        WAIT_FOR(desktop.MainWindow(pid), 5000, "the window shown by the host's Activate");
        desktop.Screenshot("sni-activated");
        Stop(program);
        QCOMPARE(program.exitCode(), 0);
        host.closeWriteChannel();
        QVERIFY(host.waitForFinished(5000));
    }

    void withoutATrayHostTheWindowStaysInReach()
    {
        g_session->SetTrayHost(false);
        ProgramHome home;
        QProcess program;
        Start(home, program);
        const qint64 pid = program.processId();

        // The close box minimises the window to the taskbar: iconified, never withdrawn.
        desktop.Click(*desktop.CloseBox(pid));
        WAIT_FOR(desktop.MainWindowState(pid) == "Iconic", 5000, "the window minimised to the taskbar");
        desktop.Screenshot("no-tray-minimised");
        desktop.ActivateMainWindow(pid); // a click on its taskbar button
        WAIT_FOR(desktop.MainWindow(pid), 5000, "the window restored from the taskbar");

        // A tray host that comes later takes the icon, and the window goes to the tray again.
        g_session->SetTrayHost(true);
        WAIT_FOR(desktop.TrayIcon(), 10000, "the icon in the tray host that came later");
        // (Alt+F4 closes the window as its close box does: a tray host that has just started
        // may still have a window of its own lying over the close box.)
        desktop.ActivateMainWindow(pid);
        desktop.Key("alt+F4");
        WAIT_FOR(desktop.MainWindowState(pid) == "Withdrawn", 5000, "the window hidden in the tray");
        desktop.Click(desktop.TrayIcon()->center(), 1, 2);
        WAIT_FOR(desktop.MainWindow(pid), 5000, "the window back from the tray");

        // Ctrl+Q ends the program from its window.
        desktop.Click(desktop.MainWindow(pid)->topLeft() + QPoint(300, 8));
        desktop.Key("ctrl+q");
        WAIT_FOR(program.state() == QProcess::NotRunning, 10000, "the program to end on Ctrl+Q");
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFile::exists(home.settingsFile()));
    }

    void placementComesBackToThePixel()
    {
        ProgramHome home;
        WriteAll(home.settingsFile(), "[Tallowmere]\nTop=2250\nLeft=4500\nHeight=5400\n");
        const QRect wanted(300, 150, 0, 0); // the outer corner, in pixels
        QRect first;
        for (int run = 0; run < 5; ++run) {
            QProcess program;
            Start(home, program);
            const std::optional<QRect> outer = desktop.OuterWindow(program.processId());
            QVERIFY(outer);
            if (run == 0) {
                QCOMPARE(outer->topLeft(), wanted.topLeft());
                first = *outer;
            }
            QCOMPARE(*outer, first);
            Stop(program);
        }
        QProcess program;
        Start(home, program);
        const qint64 pid = program.processId();
        // Minimised (to the tray) and restored.
        desktop.MinimizeMainWindow(pid);
        WAIT_FOR(!desktop.MainWindow(pid), 5000, "the window minimised");
        desktop.Click(desktop.TrayIcon()->center(), 1, 2);
        WAIT_FOR(desktop.MainWindow(pid), 5000, "the window back");
        QCOMPARE(*desktop.OuterWindow(pid), first);
        // Hidden by the close box and shown by the tray.
        desktop.Click(*desktop.CloseBox(pid));
        WAIT_FOR(!desktop.MainWindow(pid), 5000, "the window to go to the tray");
        desktop.Click(desktop.TrayIcon()->center(), 1, 2);
        WAIT_FOR(desktop.MainWindow(pid), 5000, "the window back from the tray");
        QCOMPARE(*desktop.OuterWindow(pid), first);
        desktop.Screenshot("placement");
        // Dragged taller than the screen, the outer window stops at the work area's height.
        desktop.ResizeMainWindow(pid, QSize(first.width(), 2000));
        WAIT_FOR(desktop.OuterWindow(pid)->height() > first.height(), 5000, "the window to grow");
        QCOMPARE(desktop.OuterWindow(pid)->height(), desktop.Grab().height());
        Stop(program);

        // A place whose title bar would be above the screen opens with the title bar on it;
        // 0,0 opens in the top-left corner.
        for (const QByteArray &stored : {QByteArray("Top=-600\nLeft=1500"), QByteArray("Top=0\nLeft=0")}) {
            WriteAll(home.settingsFile(), "[Tallowmere]\n" + stored + "\nHeight=5400\n");
            QProcess again;
            Start(home, again);
            const QRect outer = *desktop.OuterWindow(again.processId());
            QCOMPARE(outer.top(), 0);
            QCOMPARE(outer.left(), stored.contains("Left=0") ? 0 : 100);
            Stop(again);
        }
    }

    void trayPicturesAt22Pixels()
    {
        // A panel of 22-pixel icons gets a picture drawn for that size: the tray colour, black
        // and the panel behind, nothing in between as a scaled picture would have.
        g_session->SetTrayHost(true, 22);
        ProgramHome home;
        QProcess program;
        Start(home, program);
        const qint64 pid = program.processId();
        WAIT_FOR(desktop.TrayIcon(), 10000, "the icon in the 22-pixel tray");
        const QRect icon = *desktop.TrayIcon();
        QCOMPARE(icon.size(), QSize(22, 22));
        std::vector<std::unique_ptr<ChildProcess>> busy;
        for (int cpu = 0; cpu < 2; ++cpu)
            busy.push_back(std::make_unique<ChildProcess>(TestChildPath(), QStringList{"--threads", "1", "--busy"}));
        WAIT_FOR(RedShare(desktop.Grab(icon)) > 0.3, 10000, "a gauge filled under load");
        KeepZoomed(desktop.Grab(icon), "tray-22-gauge");
        QVERIFY2(OnlyCleanColours(desktop.Grab(icon)), "a colour between the picture's own in the gauge");

        ClickButton(pid, "CPU");
        const QString caption = "Show Total CPU Usage in Tray as Number";
        WAIT_FOR(desktop.Find(pid, "check box", caption) && desktop.Find(pid, "check box", caption)->showing, 5000,
                 "the CPU panel");
        const QImage gauge = desktop.Grab(icon);
        desktop.Click(desktop.Find(pid, "check box", caption)->center());
        WAIT_FOR(desktop.Grab(icon) != gauge && RedShare(desktop.Grab(icon)) < 0.3, 5000, "digits in the tray");
        KeepZoomed(desktop.Grab(icon), "tray-22-number");
        QVERIFY2(OnlyCleanColours(desktop.Grab(icon)), "a colour between the picture's own in the digits");
        busy.clear();
        Stop(program);
        g_session->SetTrayHost(true);
    }

private:
    // Keeps a small picture eight times enlarged with the screenshots, so its pixels show.
    void KeepZoomed(const QImage &picture, const QString &name)
    {
        const QString folder = QStringLiteral(CORVANE_BUILD_DIR "/e2e-screenshots");
        QDir().mkpath(folder);
        picture.scaled(picture.size() * 8).save(folder + u'/' + name + QStringLiteral(".png"));
        desktop.Screenshot(name + QStringLiteral("-screen"));
    }

    // True when the picture holds only black, the default tray red and one colour besides
    // (the panel showing through the transparent pixels).
    static bool OnlyCleanColours(const QImage &picture)
    {
        QSet<QRgb> others;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y) & 0xFFFFFF;
                if (pixel != 0 && pixel != 0xFF0000)
                    others.insert(pixel);
            }
        return others.size() <= 1;
    }

    void SetStartWithWindowsEntry(const ProgramHome &home)
    {
        QDir().mkpath(home.configFolder() + "/autostart");
        WriteAll(home.configFolder() + "/autostart/corvane.desktop",
                 "[Desktop Entry]\nType=Application\nName=Corvane\nExec=\"" + home.programPath().toUtf8() + "\"\n");
    }
};

int main(int argc, char *argv[])
{
    XSession::Options options;
    options.accessibility = true;
    XSession session(options);
    g_session = &session;
    qputenv("DISPLAY", session.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e.moc"
