#pragma once

#include <QString>

// Start at login: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/<name>.desktop, named
// after the executable without its extension. Its existence says the program is registered.

// The folder of the user's autostart entries.
QString AutostartFolder();

// The entry's name for an executable: its file name without the extension.
QString AutostartName(const QString &executablePath);

// True when an entry of that name exists, whatever it holds.
bool IsStartWithWindows(const QString &name);

// Writes the entry for the executable when wanted, removes it otherwise. Errors are ignored.
void SetStartWithWindows(const QString &name, const QString &executablePath, bool wanted);

// The entry's text: Type, Name and Exec with the executable's path quoted by freedesktop's
// desktop entry rules, so that no character of the path acts as anything but itself.
QString AutostartEntry(const QString &executablePath);

// One argument of an Exec line, quoted.
QString QuoteExecArgument(const QString &argument);
