// How long a favorite waits for its CPUs: starts the program given (a favorite of the running
// Corvane, with Auto Set on) again and again, and times from each start to the moment every
// one of its threads holds the wanted mask, read per thread every millisecond.
//   pin_latency PROGRAM MASK STARTS
// Prints each time, then the median and the worst.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <thread>
#include <vector>

namespace {
std::vector<int> Threads(pid_t pid)
{
    std::vector<int> tids;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const dirent *entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                tids.push_back(std::atoi(entry->d_name));
        ::closedir(dir);
    }
    return tids;
}

bool AllOn(pid_t pid, unsigned long mask, size_t threads)
{
    const std::vector<int> tids = Threads(pid);
    if (tids.size() < threads)
        return false;
    for (const int tid : tids) {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(tid, sizeof set, &set) != 0)
            return false;
        unsigned long held = 0;
        for (int cpu = 0; cpu < 64; ++cpu)
            if (CPU_ISSET(cpu, &set))
                held |= 1ul << cpu;
        if (held != mask)
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: pin_latency PROGRAM MASK STARTS\n");
        return 2;
    }
    const unsigned long mask = std::strtoul(argv[2], nullptr, 0);
    const int starts = std::atoi(argv[3]);
    std::vector<double> times;
    for (int start = 0; start < starts; ++start) {
        int input[2];
        if (::pipe(input) != 0)
            return 1;
        const auto began = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(input[0], 0);
            ::close(input[1]);
            ::close(1); // its "ready" line is not the benchmark's
            ::execl(argv[1], argv[1], "--threads", "4", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        double ms = -1;
        while (std::chrono::steady_clock::now() - began < std::chrono::seconds(5)) {
            if (AllOn(child, mask, 5)) {
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(input[1]); // the child ends when its input closes
        ::waitpid(child, nullptr, 0);
        std::printf("start %2d: %s\n", start + 1, ms < 0 ? "not pinned within 5 s" : (std::to_string(int(ms)) + " ms").c_str());
        times.push_back(ms < 0 ? 5000 : ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    std::sort(times.begin(), times.end());
    std::printf("start to every thread pinned over %d starts: median %.0f ms, worst %.0f ms\n", starts,
                times[times.size() / 2], times.back());
    return 0;
}
