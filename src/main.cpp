/*
 * Starts the program: --help and --version are answered with only a core application, any other
 * command line is read under the full QApplication, and then the main window is built over the
 * Linux process services and the event loop runs. An exit signal, the session manager's save
 * request and the application's quit all go to Form1::RealExit, and the window's programEnded
 * signal ends the event loop.
 */
#include "process/LinuxProcessServices.h"
#include "shell/CommandLine.h"
#include "shell/ExitSignals.h"
#include "shell/SingleInstance.h"
#include "window/Form1.h"

#include <QApplication>

#include <cstdio>

namespace {
// Prints the outcome's output to stdout and its error to stderr and returns its status as the exit
// code.
int Answer(const CommandLineOutcome &outcome)
{
    std::fputs(qPrintable(outcome.output), stdout);
    std::fputs(qPrintable(outcome.error), stderr);
    return outcome.status;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    // --help and --version answer at once: no display needed, no running instance woken.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (AsksForHelpOrVersion(arguments)) {
        const QCoreApplication core(argc, argv);
        return Answer(ReadCommandLine(arguments));
    }
    QApplication app(argc, argv);
    // The command line is read again from QCoreApplication::arguments, which no longer holds the
    // options QApplication took for itself.
    if (const CommandLineOutcome outcome = ReadCommandLine(QCoreApplication::arguments()); !outcome.run)
        return Answer(outcome);
    app.setQuitOnLastWindowClosed(false); // the program lives on in the tray

    LinuxProcessServices processes;
    const Platform platform{processes, QCoreApplication::applicationFilePath(),
                            SingleInstance::DefaultRuntimeFolder()};
    Form1 form(platform);
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &form, &Form1::RealExit);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, &Form1::RealExit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &form, &Form1::RealExit);
    QObject::connect(&form, &Form1::programEnded, &app, &QCoreApplication::quit);

    form.Load();
    // Load can abort the start or end the program itself; then the event loop is never entered.
    if (form.StartAborted || form.HasEnded())
        return 0;
    return app.exec();
}
