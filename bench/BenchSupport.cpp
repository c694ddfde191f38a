/*
 * Times callables on the steady clock and reduces repeated timings to a median, either for one
 * callable or for two run in alternation within one loop. Also runs an external command to
 * completion with its standard output discarded, and prints one aligned report line. The timing
 * helpers share only the private Micros and Median steps.
 */
#include "BenchSupport.h"

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
double Micros(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // For an even count this takes the upper of the two middle values: four sorted times give
    // index 2, the third. With no rounds it returns 0.
    return values.empty() ? 0 : values[values.size() / 2];
}
} // namespace

double MedianMicros(const std::function<void()> &work, int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
        times.push_back(Micros(work));
    return Median(times);
}

std::pair<double, double> MedianMicrosSideBySide(const std::function<void()> &a, const std::function<void()> &b,
                                                 int rounds)
{
    std::vector<double> timesA, timesB;
    for (int i = 0; i < rounds; ++i) {
        timesA.push_back(Micros(a));
        timesB.push_back(Micros(b));
    }
    return {Median(timesA), Median(timesB)};
}

void RunCommand(const QStringList &command)
{
    // The byte arrays must outlive the spawn call, because argv holds raw pointers into them; argv
    // also ends with the null entry that exec expects.
    std::vector<QByteArray> bytes;
    for (const QString &part : command)
        bytes.push_back(part.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &part : bytes)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 is sent to /dev/null in the child; standard error still reaches the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH for the first word. If the spawn fails, nothing is waited for and
    // no error is reported; the exit status is discarded either way.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

void Report(const char *what, double value, const char *unit)
{
    std::printf("%-58s %12.2f %s\n", what, value, unit);
    std::fflush(stdout);
}
