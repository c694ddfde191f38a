#pragma once

#include "ProcessServices.h"

#include <QString>

// The path of a process's executable, reachable from here (through /proc/PID/root for a
// process in another mount namespace); empty when the process is gone or may not be read.
QString GetProcessPath(ProcessServices &services, qint32 pid);

// Linux has no short names: the canonical form of an existing file's path, empty otherwise.
QString GetShortPath(const QString &path);

// The file name of what the path runs: the final target's name when the path is a symbolic
// link (a link to a link to a file gives the file's name), the path's own name otherwise or
// when the link leads nowhere.
QString ExecutableFileName(const QString &path);
