#include "ThreadSweep.h"

#include <algorithm>
#include <cerrno>
#include <unordered_set>

namespace {
// A process that starts threads without pause could keep every pass busy. Threads started
// by threads that already carry the mask inherit it, so after this many passes the rest
// is left to inheritance.
constexpr int kMaxPasses = 64;
} // namespace

ThreadSetReport SetOnEveryThread(const ThreadAccess &threads)
{
    ThreadSetReport report;
    std::unordered_set<int> seen;
    std::unordered_set<int> refused; // threads whose set failed are not tried again
    // What the kernel made of the mask (narrowed to the CPUs there are), read back from the
    // first thread that took it: the mask every thread is to hold.
    std::optional<CpuMask> held;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const std::optional<std::vector<int>> listed = threads.listThreads();
        if (!listed)
            break;
        bool acted = false;
        for (const int tid : *listed) {
            if (refused.count(tid))
                continue;
            const bool isNew = seen.insert(tid).second;
            if (!isNew) {
                const std::optional<CpuMask> now = threads.readThread(tid);
                if (!now || !held || *now == *held)
                    continue; // gone, or right
                ++report.threadsMended;
            }
            acted = true;
            const int error = threads.setThread(tid);
            if (error == 0) {
                report.threadsSet += isNew ? 1 : 0;
                if (!held)
                    held = threads.readThread(tid);
            } else if (error == ESRCH) {
                report.threadsVanished += isNew ? 1 : 0;
            } else {
                refused.insert(tid);
                ++report.threadsFailed;
                if (report.firstError == 0)
                    report.firstError = error;
            }
        }
        if (!acted)
            break;
    }
    return report;
}
