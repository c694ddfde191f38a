#include "process/LinuxProcessServices.h"
#include "shell/ExitSignals.h"
#include "shell/SingleInstance.h"
#include "window/Form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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
    if (form.StartAborted || form.HasEnded())
        return 0;
    return app.exec();
}
