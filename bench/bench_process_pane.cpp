// A full rebuild of the process pane, over the real /proc and over a table of 1000
// processes, beside `ps -e -o pid=,comm=,psr=` (which reads the same facts) in the same run.
// Target: the rebuild over the real /proc takes at most as long as ps.
#include "BenchSupport.h"
#include "FakeProcessTable.h"
#include "ProgramRun.h"
#include "process/LinuxProcessServices.h"
#include "window/Form1.h"
#include "window/ListWidgets.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramHome home;
    QDir().mkpath(home.runtimeFolder() + "/a");
    QDir().mkpath(home.runtimeFolder() + "/b");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.configFolder());
    const QStringList ps{"ps", "-e", "-o", "pid=,comm=,psr="};
    constexpr int kRounds = 41;

    LinuxProcessServices real;
    Form1 realForm(Platform{real, home.programPath(), home.runtimeFolder() + "/a"});
    realForm.Load();
    realForm.RefreshProcessPane();
    const int listed = realForm.List1->count();
    const auto [realMicros, psMicros] =
        MedianMicrosSideBySide([&] { realForm.RefreshProcessPane(); }, [&] { RunCommand(ps); }, kRounds);
    realForm.RealExit();

    // Tables of 1000 and of 10,000 processes, side by side: the cost per process should not grow.
    FakeProcessTable table, bigTable;
    for (int i = 0; i < 1000; ++i)
        table.Add(QStringLiteral("process-%1.bin").arg(i), 0x3);
    for (int i = 0; i < 10000; ++i)
        bigTable.Add(QStringLiteral("process-%1.bin").arg(i), 0x3);
    QDir().mkpath(home.runtimeFolder() + "/c");
    Form1 fakeForm(Platform{table, home.programPath(), home.runtimeFolder() + "/b"});
    Form1 bigForm(Platform{bigTable, home.programPath(), home.runtimeFolder() + "/c"});
    fakeForm.Load();
    bigForm.Load();
    const auto [fakeMicros, psMicros2] =
        MedianMicrosSideBySide([&] { fakeForm.RefreshProcessPane(); }, [&] { RunCommand(ps); }, kRounds);
    const auto [smallMicros, bigMicros] =
        MedianMicrosSideBySide([&] { fakeForm.RefreshProcessPane(); }, [&] { bigForm.RefreshProcessPane(); }, 11);
    fakeForm.RealExit();
    bigForm.RealExit();

    std::printf("process pane rebuild, median of %d rounds each, measured side by side\n", kRounds);
    Report("processes listed from the real /proc", listed, "");
    Report("rebuild over the real /proc", realMicros, "us");
    Report("ps -e -o pid=,comm=,psr=", psMicros, "us");
    Report("ratio rebuild(real /proc) / ps  (target <= 1.0)", realMicros / psMicros, "");
    Report("rebuild over a table of 1000 processes", fakeMicros, "us");
    Report("ratio rebuild(1000 processes) / ps", fakeMicros / psMicros2, "");
    Report("cost per process, 1000-process table", smallMicros / 1000, "us");
    Report("cost per process, 10000-process table (same run)", bigMicros / 10000, "us");
    Report("ratio of cost per process, 10000 / 1000", (bigMicros / 10000) / (smallMicros / 1000), "");
    return 0;
}
