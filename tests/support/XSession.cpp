/*
 * Starts Xvfb on a display it picks itself, then optionally a session bus with the accessibility
 * bus, openbox and a trayer tray, each started with environment() so it joins that display and
 * bus. An empty m_display marks a failed session: every start that fails clears it and leaves a
 * message in m_error. Clients are owned in m_clients; the tray host is kept apart so SetTrayHost
 * can replace it. The destructor stops the tray, then the clients newest first, and the server
 * last.
 */
#include "XSession.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

XSession::XSession() : XSession(Options{}) {}

XSession::XSession(const Options &options)
{
    // A failed server start leaves m_display empty, so isValid is false and nothing else is
    // started.
    if (!StartServer(options.screen))
        return;
    if (options.accessibility && !StartBus()) {
        // The server is running, but clearing the display still marks the whole session as failed.
        m_display.clear();
        return;
    }
    // These checks skip later clients once an earlier StartClient has cleared m_display.
    if (options.windowManager && !m_display.isEmpty())
        m_clients.push_back(StartClient(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}));
    if (options.trayHost && !m_display.isEmpty())
        SetTrayHost(true);
}

XSession::~XSession()
{
    if (m_trayHost)
        Stop(*m_trayHost);
    // Newest first, so the bus stops after the at-spi launcher and window manager that were
    // started on it.
    for (auto it = m_clients.rbegin(); it != m_clients.rend(); ++it)
        Stop(**it);
    if (m_server) {
        // Polite terminate, 5 s of grace, then kill, then another wait so the process has ended
        // before its QProcess goes away.
        m_server->terminate();
        if (!m_server->waitForFinished(5000))
            m_server->kill();
        m_server->waitForFinished(3000);
    }
}

bool XSession::StartServer(const QString &screen)
{
    // Xvfb picks a free display itself and writes its number to the given descriptor.
    m_server = std::make_unique<QProcess>();
    // Separate channels keep standard error apart, so it can be quoted when no display number
    // arrives.
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    m_server->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp")});
    if (!m_server->waitForStarted(5000)) {
        m_error = QStringLiteral("Xvfb did not start (is the xvfb package installed?)");
        return false;
    }
    const QDeadlineTimer deadline(10000);
    QByteArray output;
    // Reads until a whole line has arrived or 10 s have passed; the wait is floored at 1 ms
    // because waitForReadyRead treats -1 as no timeout.
    while (!output.contains('\n') && !deadline.hasExpired()) {
        m_server->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += m_server->readAllStandardOutput();
    }
    // trimmed drops the newline: output "99\n" gives the display ":99".
    const QByteArray number = output.trimmed();
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb gave no display number: ") + QString::fromLocal8Bit(m_server->readAllStandardError());
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    return true;
}

bool XSession::StartBus()
{
    auto bus = std::make_unique<QProcess>();
    // --print-address=1 writes the bus address as a line on standard output; --nofork keeps the
    // daemon as this child process, so Stop can end it.
    bus->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                               QStringLiteral("--print-address=1")});
    if (!bus->waitForStarted(5000)) {
        m_error = QStringLiteral("dbus-daemon did not start (is the dbus-daemon package installed?)");
        return false;
    }
    const QDeadlineTimer deadline(10000);
    QByteArray output;
    while (!output.contains('\n') && !deadline.hasExpired()) {
        bus->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += bus->readAllStandardOutput();
    }
    m_busAddress = QString::fromLocal8Bit(output.trimmed());
    if (m_busAddress.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon gave no address");
        return false;
    }
    // The bus is pushed before the launcher, so the reverse stop in the destructor ends the
    // launcher first.
    m_clients.push_back(std::move(bus));
    m_clients.push_back(
        StartClient(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")}));
    // StartClient clears m_display when the launcher does not start, and this return reports that.
    return !m_display.isEmpty();
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // Removed so Qt programs use this X display rather than a platform set in the tests' own
    // environment.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!m_busAddress.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    else
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

void XSession::SetTrayHost(bool running, int iconSize)
{
    // Any running tray host is stopped first, so there is at most one.
    if (m_trayHost) {
        Stop(*m_trayHost);
        m_trayHost.reset();
    }
    if (!running)
        return;
    m_trayHost = StartClient(QStringLiteral("trayer"),
                             {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                              QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                              QStringLiteral("--height"), QString::number(iconSize + 2), // a pixel's border
                              QStringLiteral("--SetDockType"),
                              QStringLiteral("true"), QStringLiteral("--transparent"), QStringLiteral("false"),
                              QStringLiteral("--tint"), QStringLiteral("0xcccccc")});
}

std::unique_ptr<QProcess> XSession::StartClient(const QString &program, const QStringList &arguments)
{
    auto client = std::make_unique<QProcess>();
    client->setProcessEnvironment(environment());
    client->setStandardOutputFile(QProcess::nullDevice());
    client->setStandardErrorFile(QProcess::nullDevice());
    client->start(program, arguments);
    // A failed start clears m_display, which makes the whole session invalid; the QProcess is
    // still returned and kept.
    if (!client->waitForStarted(5000)) {
        m_error = program + QStringLiteral(" did not start (is its package installed?)");
        m_display.clear();
    }
    return client;
}

void XSession::Stop(QProcess &process)
{
    process.terminate();
    // Escalates to kill after 3 s, then waits again so the process is reaped.
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(3000);
}

QByteArray XSession::Run(const QString &program, const QStringList &arguments, int deadlineMs, int *exitCode) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    const bool ended = process.waitForFinished(deadlineMs);
    if (exitCode)
        *exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return ended ? process.readAllStandardOutput() : QByteArray();
}
