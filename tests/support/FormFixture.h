#pragma once

#include "CountingIconSource.h"
#include "FakeProcessTable.h"
#include "ProgramRun.h"
#include "window/Form1.h"

#include <QFile>

#include <memory>

// A real main window over a process table of the test's own, with folders of its own:
// program folder, settings, runtime.
class FormFixture {
public:
    FormFixture();
    ~FormFixture();

    // Writes a file into the program folder before the window loads.
    void WriteProgramFile(const QString &name, const QByteArray &content) const;
    QByteArray ReadProgramFile(const QString &name) const;
    bool ProgramFileExists(const QString &name) const;
    // Stores settings (key, value) in the group of the program's settings before it loads.
    void WriteSettings(const QList<std::pair<QString, QString>> &values) const;

    // Makes the window (Initialize) without loading it.
    Form1 &Create();
    // Makes and loads the window.
    Form1 &Load();
    Form1 &form() { return *m_form; }

    ProgramHome home;
    FakeProcessTable table;
    IconSource *icons = nullptr; // set before Create() to give the window icons of the test's own
    QString procStatPath = QStringLiteral("/proc/stat"); // set before Create() for CPU counters of the test's own
    bool trayHost = true; // whether a tray host shows the icon (the offscreen platform has none)

private:
    std::unique_ptr<Form1> m_form;
};
