// A small program for the tests to start, pin and watch: it starts threads, optionally keeps
// starting more for a while, optionally burns CPU, prints "ready" when its first threads run,
// and ends when its standard input closes.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    }
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(Work, busy);
    std::printf("ready %d\n", int(getpid()));
    std::fflush(stdout);

    // Threads that keep appearing: each spawner thread starts a new long-lived thread every
    // millisecond, so new threads turn up while a mask is being set.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(spawnMs);
    std::thread spawner;
    if (spawnMs > 0) {
        spawner = std::thread([&] {
            while (std::chrono::steady_clock::now() < until && !g_stop) {
                pool.emplace_back(Work, busy);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    char buffer[64];
    while (::read(0, buffer, sizeof buffer) > 0) {
    }
    g_stop = true;
    if (spawner.joinable())
        spawner.join();
    for (auto &t : pool)
        t.join();
    return 0;
}
