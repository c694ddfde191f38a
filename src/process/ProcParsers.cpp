/*
 * Parses /proc text through views over the bytes: NextField walks fields separated by single
 * spaces, consumed by ParseStat and ParseLoadAvg in the kernel's order, and std::from_chars
 * accepts a field only when the whole of it is a number. ChooseExeName combines the exe link, comm
 * and cmdline helpers to name a process.
 */
#include "ProcParsers.h"

#include <charconv>

namespace {

constexpr qsizetype kCommCut = 15;

template <typename Int>
bool ParseNumber(QByteArrayView field, Int &value)
{
    const char *begin = field.data();
    const char *end = begin + field.size();
    // from_chars takes no leading '+' or spaces, and requiring ptr == end makes "12a" or an empty
    // field fail.
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Splits at single spaces, as the kernel writes the fields.
QByteArrayView NextField(QByteArrayView &rest)
{
    const qsizetype space = rest.indexOf(' ');
    const QByteArrayView field = space < 0 ? rest : rest.first(space);
    rest = space < 0 ? QByteArrayView() : rest.sliced(space + 1);
    return field;
}

} // namespace

std::optional<StatFields> ParseStat(QByteArrayView content)
{
    const qsizetype open = content.indexOf('(');
    // comm may itself contain ')', so the last one closes it; the pid must stand before '(' and at
    // least one byte must follow ')'.
    const qsizetype close = content.lastIndexOf(')');
    if (open < 1 || close < open || close + 2 > content.size())
        return std::nullopt;

    StatFields stat;
    if (!ParseNumber(content.first(open).trimmed(), stat.pid))
        return std::nullopt;
    stat.comm = content.sliced(open + 1, close - open - 1).toByteArray();

    QByteArrayView rest = content.sliced(close + 2); // past ") "
    const QByteArrayView state = NextField(rest);
    const QByteArrayView ppid = NextField(rest);
    NextField(rest); // pgrp
    NextField(rest); // session
    NextField(rest); // tty_nr
    NextField(rest); // tpgid
    const QByteArrayView flags = NextField(rest);
    if (state.size() != 1 || !ParseNumber(ppid, stat.ppid) || !ParseNumber(flags, stat.flags))
        return std::nullopt;
    stat.state = state[0];
    // Fields 10 to 21 are skipped so that starttime, the 22nd, is the next field.
    for (int field = 10; field < 22; ++field) // minflt ... itrealvalue
        NextField(rest);
    // A missing or non-numeric starttime does not fail the parse: the record stays valid with
    // startTime 0.
    if (!ParseNumber(NextField(rest), stat.startTime))
        stat.startTime = 0;
    return stat;
}

bool IsKernelThread(const StatFields &stat)
{
    // Either sign suffices: a task whose flags lack PF_KTHREAD but whose parent is pid 2 still
    // counts as a kernel thread.
    return (stat.flags & kPfKthread) != 0 || stat.ppid == 2;
}

QByteArray FirstArgument(QByteArrayView cmdline)
{
    const qsizetype nul = cmdline.indexOf('\0');
    return (nul < 0 ? cmdline : cmdline.first(nul)).toByteArray();
}

QByteArray BaseName(QByteArrayView path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // With no slash lastIndexOf gives -1, so the whole path is kept; a trailing slash gives an
    // empty name.
    return path.sliced(slash + 1).toByteArray();
}

QByteArray StripDeletedSuffix(QByteArrayView exeTarget)
{
    constexpr QByteArrayView suffix(" (deleted)");
    if (exeTarget.endsWith(suffix))
        exeTarget.chop(suffix.size());
    return exeTarget.toByteArray();
}

QByteArray ChooseExeName(QByteArrayView exeTarget, QByteArrayView comm, QByteArrayView cmdline)
{
    if (!exeTarget.isEmpty()) {
        const QByteArray name = BaseName(StripDeletedSuffix(exeTarget));
        if (!name.isEmpty())
            return name;
    }
    // Only a comm of exactly 15 bytes may be a cut name: comm "very-long-serve" with argv[0]
    // "/opt/very-long-server" gives "very-long-server".
    if (comm.size() == kCommCut) {
        const QByteArray argvName = BaseName(FirstArgument(cmdline));
        if (argvName.size() > comm.size() && argvName.startsWith(comm))
            return argvName;
    }
    return comm.toByteArray();
}

std::optional<TaskStatus> ParseTaskStatus(QByteArrayView content)
{
    // "Name:\tbash\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t42\n..."
    TaskStatus status;
    bool tgid = false;
    bool ppid = false;
    while (!content.isEmpty()) {
        const qsizetype end = content.indexOf('\n');
        QByteArrayView line = end < 0 ? content : content.first(end);
        content = end < 0 ? QByteArrayView() : content.sliced(end + 1);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArrayView key = line.first(colon);
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (key == "Tgid")
            tgid = ParseNumber(value, status.tgid);
        else if (key == "PPid")
            ppid = ParseNumber(value, status.ppid);
        else if (key == "Kthread")
            status.kthread = value == "1";
        else if (key == "NSpid")
            status.pidNamespaces = int(value.toByteArray().simplified().count(' ')) + (value.isEmpty() ? 0 : 1);
    }
    if (!tgid || !ppid)
        return std::nullopt;
    return status;
}

int PidOfName(const char *name)
{
    if (*name == '\0')
        return -1;
    long long value = 0;
    for (const char *p = name; *p; ++p) {
        // Checking before multiplying keeps value under about 2.2e10, well inside long long;
        // "2147483648" passes the loop and is refused by the final check.
        if (*p < '0' || *p > '9' || value > 0x7FFFFFFF)
            return -1;
        value = value * 10 + (*p - '0');
    }
    return value > 0x7FFFFFFF ? -1 : int(value);
}

std::optional<SystemActivity> ParseLoadAvg(QByteArrayView content)
{
    // "0.16 0.44 0.71 1/116 28342": three load averages, running/threads, last pid.
    QByteArrayView rest = content.trimmed();
    for (int skipped = 0; skipped < 3; ++skipped)
        NextField(rest);
    const QByteArrayView entities = NextField(rest);
    const QByteArrayView lastPid = NextField(rest);
    const qsizetype slash = entities.indexOf('/');
    SystemActivity activity;
    // For the example line, threads is 116 (after the slash) and lastPid 28342; the running count
    // before the slash is not read.
    if (slash < 0 || !ParseNumber(entities.sliced(slash + 1), activity.threads) || !ParseNumber(lastPid, activity.lastPid))
        return std::nullopt;
    return activity;
}
