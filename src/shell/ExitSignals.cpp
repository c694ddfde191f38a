/*
 * Turns termination signals into a Qt signal through a socket pair. The handler writes one byte to
 * g_fds[0], and a QSocketNotifier on g_fds[1] reads it in the event loop and emits exitRequested.
 * The descriptors are global because a signal handler can reach no object.
 */
#include "ExitSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_fds[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_fds[0], &byte, 1);
}
} // namespace

ExitSignals::ExitSignals(QObject *parent) : QObject(parent)
{
    // When socketpair fails, no handler is installed and the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const ssize_t ignored = ::read(g_fds[1], &byte, 1);
        emit exitRequested();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART keeps system calls interrupted elsewhere from failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

ExitSignals::~ExitSignals()
{
    // Default actions come back before the sockets close, so the handler can no longer write to a
    // closed descriptor.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::signal(signal, SIG_DFL);
    delete m_notifier;
    for (int &fd : g_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
