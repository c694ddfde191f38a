#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Pure parsers of the /proc files the process services read: bytes in, values out.

// Flag of a kernel thread in the flags field of /proc/PID/stat.
constexpr unsigned long kPfKthread = 0x00200000;

struct StatFields {
    int pid = 0;
    QByteArray comm; // as the kernel keeps it: at most 15 bytes, any byte but NUL
    char state = '?';
    int ppid = 0;
    unsigned long flags = 0;
    quint64 startTime = 0; // clock ticks after boot when it started; 0 when the line stops before
};

// /proc/PID/stat: "pid (comm) state ppid pgrp session tty_nr tpgid flags ... starttime ...",
// starttime being the 22nd field. comm may hold spaces and parentheses, so it runs to the last
// ')'. nullopt when the text up to the flags is not of that form.
std::optional<StatFields> ParseStat(QByteArrayView content);

// Kernel threads are not programs: the PF_KTHREAD flag, or kthreadd (pid 2) as parent.
bool IsKernelThread(const StatFields &stat);

// argv[0] from /proc/PID/cmdline (NUL-separated arguments).
QByteArray FirstArgument(QByteArrayView cmdline);

// The last path component.
QByteArray BaseName(QByteArrayView path);

// Target of /proc/PID/exe without the " (deleted)" the kernel appends for a removed file.
QByteArray StripDeletedSuffix(QByteArrayView exeTarget);

// The executable's file name: the basename of the exe link when it could be read; otherwise
// comm, widened to the basename of argv[0] when comm holds the 15 bytes the kernel cuts it to
// and that basename begins with it.
QByteArray ChooseExeName(QByteArrayView exeTarget, QByteArrayView comm, QByteArrayView cmdline);

// From /proc/loadavg: the number of threads on the system and the last pid handed out.
// While both stay the same, no process can have started or ended: a start takes a new pid,
// and an end (once reaped) lowers the number of threads.
struct SystemActivity {
    long threads = 0;
    long lastPid = 0;
    bool operator==(const SystemActivity &) const = default;
};
std::optional<SystemActivity> ParseLoadAvg(QByteArrayView content);

// From /proc/ID/status, where ID may name a process or one of its threads.
struct TaskStatus {
    int tgid = 0;          // the process the task belongs to: ID itself for a process
    int ppid = 0;
    bool kthread = false;  // "Kthread: 1" (kernels from 6.0 on show it)
    int pidNamespaces = 0; // how many pid namespaces know it (values of "NSpid"); 0 when not shown
};
// nullopt when Tgid or PPid is missing or not a number.
std::optional<TaskStatus> ParseTaskStatus(QByteArrayView content);

// The pid a /proc directory entry names (all digits, no sign, not empty); -1 when it names
// none, or a number no pid reaches.
int PidOfName(const char *name);
