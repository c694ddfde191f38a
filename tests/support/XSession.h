#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>
#include <vector>

// A desktop session of real programs for tests that need one: an X server (Xvfb) on a free
// display, and optionally a window manager (openbox) and a tray host (trayer). Everything is
// stopped when the session ends.
class XSession {
public:
    struct Options {
        bool windowManager = true;
        bool trayHost = true;
        // A session bus with the accessibility bus on it, so programs can be read as
        // assistive tools read them.
        bool accessibility = false;
        QString screen = QStringLiteral("1280x800x24");
    };
    XSession();
    explicit XSession(const Options &options);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool isValid() const { return !m_display.isEmpty(); }
    // What went wrong when the session could not start.
    const QString &error() const { return m_error; }
    // ":N"
    const QString &display() const { return m_display; }

    // The environment of a program in the session: the display and, with accessibility, the
    // session bus.
    QProcessEnvironment environment() const;

    // Stops the tray host, or starts one (again) showing square icons of the given size.
    void SetTrayHost(bool running, int iconSize = 22);

    // Runs a command in the session; its standard output, empty on failure. exitCode, when
    // given, receives the command's exit code (-1 when it did not end).
    QByteArray Run(const QString &program, const QStringList &arguments, int deadlineMs = 10000,
                   int *exitCode = nullptr) const;

private:
    bool StartServer(const QString &screen);
    bool StartBus();
    std::unique_ptr<QProcess> StartClient(const QString &program, const QStringList &arguments);
    static void Stop(QProcess &process);

    QString m_display;
    QString m_busAddress;
    QString m_error;
    std::unique_ptr<QProcess> m_server;
    std::vector<std::unique_ptr<QProcess>> m_clients;
    std::unique_ptr<QProcess> m_trayHost;
};
