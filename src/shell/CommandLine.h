#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for: to run, or to end at once with a text and an exit status.
struct CommandLineOutcome {
    bool run = true;
    int status = 0;
    QString output; // for standard output: help, version
    QString error;  // one line for standard error
};

// Whether the arguments ask for help or the version: those are answered before anything else
// starts (no display, no running instance touched).
bool AsksForHelpOrVersion(const QStringList &arguments);

// Reads the arguments (the program's name first): --help and --version end at once with
// status 0; an unknown option ends with status 2 and a one-line error. Any other argument
// changes nothing. Qt's own options (-platform, -display, ...) must have been taken out
// already, as QApplication does.
CommandLineOutcome ReadCommandLine(const QStringList &arguments);
