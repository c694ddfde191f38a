// Starts short-lived processes at a steady rate, as shells, helpers and build jobs do on a
// busy desktop: each runs /bin/sleep for 50 ms.
//   churn_generator STARTS_PER_SECOND
// Runs until killed; 0 starts nothing.
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const double rate = argc > 1 ? std::atof(argv[1]) : 0;
    std::signal(SIGCHLD, SIG_IGN); // children are reaped by the kernel
    if (rate <= 0) {
        for (;;)
            ::pause();
    }
    const long intervalNs = long(1e9 / rate);
    timespec next;
    ::clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        if (::fork() == 0) {
            ::execl("/bin/sleep", "sleep", "0.05", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        next.tv_nsec += intervalNs;
        next.tv_sec += next.tv_nsec / 1000000000;
        next.tv_nsec %= 1000000000;
        ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}
