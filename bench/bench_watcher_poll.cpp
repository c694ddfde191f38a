// The watcher's poll runs three times a second for the program's whole life. One poll (the
// process count, kernel threads left out) beside the barest count there is: the numeric
// entries of /proc, measured in alternation in the same run. Target: at most 1.5 times.
// Also printed: the first poll of a program, which reads the stat file of every process once
// to leave kernel threads out (later polls after a start or end read only new pids).
#include "BenchSupport.h"
#include "process/LinuxProcessServices.h"
#include "process/ProcParsers.h"

#include <dirent.h>

#include <cstdio>

namespace {
int BareCount()
{
    DIR *dir = ::opendir("/proc");
    int count = 0;
    while (const dirent *entry = ::readdir(dir))
        count += PidOfName(entry->d_name) >= 0 ? 1 : 0;
    ::closedir(dir);
    return count;
}
} // namespace

int main()
{
    LinuxProcessServices services;
    volatile int sink = services.CountProcesses().records; // the first poll classifies every pid once
    constexpr int kRounds = 2001;
    const auto [pollMicros, bareMicros] = MedianMicrosSideBySide([&] { sink = services.CountProcesses().records; },
                                                                 [&] { sink = BareCount(); }, kRounds);
    // A reader of its own each round: the first poll.
    const auto [recountMicros, bareMicros2] = MedianMicrosSideBySide(
        [&] {
            LinuxProcessServices fresh;
            sink = fresh.CountProcesses().records;
        },
        [&] { sink = BareCount(); }, 201);
    std::printf("watcher poll, median of the rounds, measured side by side with a bare count\n");
    Report("numeric entries of /proc now", BareCount(), "");
    Report("processes counted by the poll (idle record included)", services.CountProcesses().records, "");
    Report("bare count of the numeric entries of /proc", bareMicros, "us");
    Report("poll while no process started or ended", pollMicros, "us");
    Report("ratio poll / bare count  (target <= 1.5)", pollMicros / bareMicros, "");
    Report("first poll, every stat file read once", recountMicros, "us");
    Report("ratio first poll / bare count", recountMicros / bareMicros2, "");
    (void)sink;
    return 0;
}
