// The watcher's poll runs three times a second for the program's whole life. One poll (the
// process count, kernel threads left out) beside the barest count there is: the numeric
// entries of /proc, measured in alternation in the same run. Target: at most 1.5 times.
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
        count += IsPidName(entry->d_name) ? 1 : 0;
    ::closedir(dir);
    return count;
}
} // namespace

int main()
{
    LinuxProcessServices services;
    volatile int sink = services.CountProcesses(); // the first poll classifies every pid once
    constexpr int kRounds = 2001;
    const auto [pollMicros, bareMicros] = MedianMicrosSideBySide([&] { sink = services.CountProcesses(); },
                                                                 [&] { sink = BareCount(); }, kRounds);
    std::printf("watcher poll, median of %d rounds each, measured side by side\n", kRounds);
    Report("numeric entries of /proc now", BareCount(), "");
    Report("processes counted by the poll (idle record included)", services.CountProcesses(), "");
    Report("one poll", pollMicros, "us");
    Report("bare count of the numeric entries of /proc", bareMicros, "us");
    Report("ratio poll / bare count  (target <= 1.5)", pollMicros / bareMicros, "");
    (void)sink;
    return 0;
}
