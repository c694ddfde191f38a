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

ThreadSetReport SetOnEveryThread(const std::function<std::optional<std::vector<int>>()> &listThreads,
                                 const std::function<int(int)> &setThread)
{
    ThreadSetReport report;
    std::unordered_set<int> seen;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const std::optional<std::vector<int>> threads = listThreads();
        if (!threads)
            break;
        bool metNew = false;
        for (const int tid : *threads) {
            if (!seen.insert(tid).second)
                continue;
            metNew = true;
            const int error = setThread(tid);
            if (error == 0) {
                ++report.threadsSet;
            } else if (error == ESRCH) {
                ++report.threadsVanished;
            } else {
                ++report.threadsFailed;
                if (report.firstError == 0)
                    report.firstError = error;
            }
        }
        if (!metNew)
            break;
    }
    return report;
}
