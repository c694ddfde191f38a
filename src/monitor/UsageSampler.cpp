/*
 * Reads CPU usage from a file in the /proc/stat format. ParseProcStat turns its "cpuN" lines into
 * tick counters, and BusyPercent turns two readings of one CPU into a busy share. UsageSampler
 * keeps the previous parse: Open records the CPU set and checks the file, each Collect parses it
 * again and compares with the previous parse, and Close forgets it so the next Collect counts as
 * the first. Reads go through one KeptFile made from the path.
 */
#include "UsageSampler.h"

#include <QFile>

#include <charconv>
#include <unistd.h>

namespace {

// The next whitespace-separated field of a line, or an empty view at its end.
QByteArrayView NextField(QByteArrayView &rest)
{
    qsizetype begin = 0;
    // Only spaces and tabs separate fields; the newline was cut off by the caller.
    while (begin < rest.size() && (rest[begin] == ' ' || rest[begin] == '\t'))
        ++begin;
    qsizetype end = begin;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t')
        ++end;
    const QByteArrayView field = rest.sliced(begin, end - begin);
    // The view is moved past the field, so the next call continues after it.
    rest = rest.sliced(end);
    return field;
}

template <typename Int>
bool ParseNumber(QByteArrayView text, Int &value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be a number: "12a" and an empty field fail, and from_chars takes no
    // sign or spaces.
    return !text.isEmpty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

} // namespace

std::map<int, CpuTimes> ParseProcStat(QByteArrayView content)
{
    std::map<int, CpuTimes> cpus;
    while (!content.isEmpty()) {
        const qsizetype newline = content.indexOf('\n');
        QByteArrayView line = newline < 0 ? content : content.first(newline);
        // A last line without a newline is handled the same way.
        content = newline < 0 ? QByteArrayView() : content.sliced(newline + 1);
        if (!line.startsWith("cpu"))
            continue;
        int cpu = 0;
        // NextField also moves the line past the name; sliced(3) takes what follows "cpu", e.g.
        // "cpu7" gives 7, while "cpu" leaves nothing to parse.
        if (!ParseNumber(NextField(line).sliced(3), cpu) || cpu < 0)
            continue; // the summary line "cpu", or not a CPU number
        // user nice system idle iowait irq softirq steal [guest guest_nice]: guest time is
        // part of user and nice already.
        quint64 values[8] = {};
        int present = 0;
        bool valid = true;
        // At most eight counters are read, so guest fields are ignored; any unparsable one among
        // them drops the line, and unread ones stay 0.
        for (QByteArrayView field = NextField(line); !field.isEmpty() && present < 8; field = NextField(line))
            valid = valid && ParseNumber(field, values[present++]);
        // Fewer than four counters means no idle counter, so the line is dropped.
        if (!valid || present < 4)
            continue;
        CpuTimes times;
        for (const quint64 value : values)
            times.total += value;
        times.idle = values[3];
        times.iowait = values[4];
        cpus[cpu] = times;
    }
    return cpus;
}

double BusyPercent(const CpuTimes &before, const CpuTimes &after)
{
    if (after.total <= before.total)
        return 0;
    const quint64 total = after.total - before.total;
    const auto passed = [total](quint64 earlier, quint64 later) {
        return later <= earlier ? quint64(0) : qMin(later - earlier, total);
    };
    // E.g. total 1000 to 1100, idle 500 to 560, iowait 15 to 10: 100 ticks, resting 60 + 0, busy
    // 40 %.
    const quint64 resting = qMin(passed(before.idle, after.idle) + passed(before.iowait, after.iowait), total);
    // The share first: a share of at most 1 times 100 cannot round past 100.
    return 100.0 * (double(total - resting) / double(total));
}

UsageSampler::UsageSampler(QString statPath) : m_path(std::move(statPath)), m_stat(QFile::encodeName(m_path)) {}

UsageSampler::OpenResult UsageSampler::Open(const CpuMask &cpus)
{
    m_cpus = cpus;
    // The path is checked for reading before anything is read from it.
    if (::access(QFile::encodeName(m_path).constData(), R_OK) != 0)
        return OpenResult::Unreadable;
    const std::map<int, CpuTimes> lines = ParseProcStat(m_stat.Read());
    // One sampled CPU with a line is enough for Ok.
    for (const int cpu : m_cpus.Cpus()) {
        if (lines.count(cpu))
            return OpenResult::Ok;
    }
    return OpenResult::NoCpuLines;
}

std::vector<double> UsageSampler::Collect()
{
    const std::map<int, CpuTimes> now = ParseProcStat(m_stat.Read());
    std::vector<double> busy(size_t(m_cpus.Highest() + 1), 0.0);
    // The first collection only keeps a baseline, so every value stays 0.
    if (m_collected) {
        for (const int cpu : m_cpus.Cpus()) {
            const auto before = m_previous.find(cpu);
            const auto after = now.find(cpu);
            if (before != m_previous.end() && after != now.end())
                busy[size_t(cpu)] = BusyPercent(before->second, after->second);
        }
    }
    // The whole parse is kept, so a CPU missing now is compared again only from its next line.
    m_previous = now;
    m_collected = true;
    return busy;
}

void UsageSampler::Close()
{
    m_previous.clear();
    m_collected = false;
}
