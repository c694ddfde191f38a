#pragma once

#include <QString>

#include <functional>

class IconSource;
class ProcessServices;

// What the main window is given from outside: the operating system's process services and
// the places it works in. The program passes the real ones; tests pass doubles and folders
// of their own.
struct Platform {
    ProcessServices &processes;
    // The program file: its folder is the program folder, its name names the autostart entry.
    QString executablePath;
    // Where the single-instance lock and wake-up socket live.
    QString runtimeFolder;
    // Icons of executables; null for the desktop entries of the user's data folders.
    IconSource *icons = nullptr;
    // The per-CPU time counters.
    QString procStatPath = QStringLiteral("/proc/stat");
    // Whether a tray host shows the tray icon; empty: ask the desktop.
    std::function<bool()> trayAvailable = {};
};
