// A small program for the tests to start, pin and watch: it starts threads, optionally keeps
// starting more for a while, optionally burns CPU, prints "ready" when its first threads run,
// starts N more threads at once on a line "burst N" of its input, and ends when its standard
// input closes.
//   --churn N      starts N short-lived processes and N/5 short-lived threads, each of which
//                  checks before it ends that its affinity is still the one it started with;
//                  prints "churned <changed>" and ends (the number whose affinity changed).
//   --rename-ms M  keeps renaming its main thread (comm) to odd names every M ms.
//   --mixed N      N rounds, 10 ms apart, of the ways tasks come and go on a desktop: processes
//                  and threads that live up to 300 ms, processes that run another program
//                  (from the main thread, or from a second thread, which ends the first);
//                  prints "mixed" and ends when all of them ended.
//   --sleep-ms M   sleeps M ms and ends (the other program of --mixed).
#include <sched.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
std::atomic<bool> g_stop{false};

void Work(bool busy)
{
    volatile unsigned long sink = 0;
    while (!g_stop.load(std::memory_order_relaxed)) {
        if (busy)
            for (int i = 0; i < 100000; ++i)
                sink = sink + i;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
} // namespace

bool SameAffinity(const cpu_set_t &initial)
{
    cpu_set_t now;
    CPU_ZERO(&now);
    return ::sched_getaffinity(0, sizeof now, &now) == 0 && CPU_EQUAL(&now, &initial);
}

// Short-lived processes and threads, a few alive at a time.
int Churn(int count)
{
    cpu_set_t initial;
    CPU_ZERO(&initial);
    ::sched_getaffinity(0, sizeof initial, &initial);
    std::atomic<int> changed{0};
    int alive = 0;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::usleep(2000);
            ::_exit(SameAffinity(initial) ? 0 : 1);
        }
        if (child > 0)
            ++alive;
        while (alive >= 16 || (i == count - 1 && alive > 0)) {
            int status = 0;
            if (::wait(&status) < 0)
                break;
            --alive;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                ++changed;
        }
    }
    for (int i = 0; i < count / 5; i += 8) {
        std::vector<std::thread> batch;
        for (int j = 0; j < 8; ++j)
            batch.emplace_back([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (!SameAffinity(initial))
                    ++changed;
            });
        for (auto &t : batch)
            t.join();
    }
    std::printf("churned %d\n", changed.load());
    std::fflush(stdout);
    return 0;
}

// Tasks that come and go in every way the process table sees: see --mixed above.
int Mixed(int rounds)
{
    std::srand(unsigned(rounds));
    std::atomic<int> threads{0};
    const auto lifetime = [] { return std::to_string(std::rand() % 300); };
    for (int round = 0; round < rounds; ++round) {
        const int kind = std::rand() % 4;
        const std::string ms = lifetime();
        if (kind == 1) {
            ++threads;
            std::thread([&threads, ms] {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms.c_str())));
                --threads;
            }).detach();
        } else if (::fork() == 0) {
            if (kind == 0) {
                ::usleep(useconds_t(std::atoi(ms.c_str())) * 1000);
            } else if (kind == 2) {
                ::execl("/proc/self/exe", "testchild", "--sleep-ms", ms.c_str(), nullptr);
            } else {
                std::thread([ms] { ::execl("/proc/self/exe", "testchild", "--sleep-ms", ms.c_str(), nullptr); }).detach();
                ::pause();
            }
            ::_exit(0);
        }
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        ::usleep(10000);
    }
    while (::wait(nullptr) > 0) {
    }
    while (threads > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::printf("mixed\n");
    std::fflush(stdout);
    return 0;
}

// The main thread's comm, which /proc/PID/stat shows, rewritten through /proc/self/comm.
void Rename(int everyMs)
{
    static const char *const names[] = {"a\nb", "../..", "x/y", "\xff\xfe", "sp ace) (", "z", "123456789012345"};
    std::thread([everyMs] {
        for (int i = 0;; ++i) {
            if (FILE *comm = std::fopen("/proc/self/comm", "w")) {
                std::fputs(names[i % 7], comm);
                std::fclose(comm);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
        }
    }).detach();
}

int main(int argc, char **argv)
{
    int threads = 0;
    int spawnMs = 0;
    bool busy = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--spawn-ms") && i + 1 < argc)
            spawnMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--busy"))
            busy = true;
        else if (!std::strcmp(argv[i], "--churn") && i + 1 < argc)
            return Churn(std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--mixed") && i + 1 < argc)
            return Mixed(std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--sleep-ms") && i + 1 < argc) {
            ::usleep(useconds_t(std::atoi(argv[++i])) * 1000);
            return 0;
        } else if (!std::strcmp(argv[i], "--rename-ms") && i + 1 < argc)
            Rename(std::atoi(argv[++i]));
    }
    std::vector<std::thread> pool;
    std::mutex poolLock;
    const auto start = [&](int count) {
        const std::lock_guard<std::mutex> guard(poolLock);
        for (int i = 0; i < count; ++i)
            pool.emplace_back(Work, busy);
    };
    start(threads);
    std::printf("ready %d\n", int(getpid()));
    std::fflush(stdout);

    // Threads that keep appearing: each spawner thread starts a new long-lived thread every
    // millisecond, so new threads turn up while a mask is being set.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(spawnMs);
    std::thread spawner;
    if (spawnMs > 0) {
        spawner = std::thread([&] {
            while (std::chrono::steady_clock::now() < until && !g_stop) {
                start(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    // The main thread starts a burst: its threads copy its mask as they are made.
    char buffer[64];
    for (ssize_t got; (got = ::read(0, buffer, sizeof buffer - 1)) > 0;) {
        buffer[got] = '\0';
        if (!std::strncmp(buffer, "burst ", 6))
            start(std::atoi(buffer + 6));
    }
    g_stop = true;
    if (spawner.joinable())
        spawner.join();
    for (auto &t : pool)
        t.join();
    return 0;
}
