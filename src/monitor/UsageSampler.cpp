#include "UsageSampler.h"

#include <QFile>

#include <charconv>

namespace {

bool ParseUnsigned(QByteArrayView text, quint64 &value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

std::map<int, CpuTimes> ParseProcStat(QByteArrayView content)
{
    std::map<int, CpuTimes> cpus;
    for (const QByteArrayView line : QByteArray::fromRawData(content.data(), content.size()).split('\n')) {
        if (!line.startsWith("cpu") || line.size() < 4 || line[3] < '0' || line[3] > '9')
            continue;
        const QList<QByteArray> fields = line.toByteArray().simplified().split(' ');
        int cpu = 0;
        const QByteArrayView number = QByteArrayView(fields[0]).sliced(3);
        if (std::from_chars(number.data(), number.data() + number.size(), cpu).ec != std::errc() || cpu < 0)
            continue;
        // user nice system idle iowait irq softirq steal [guest guest_nice]: guest time is
        // part of user and nice already.
        quint64 values[8] = {};
        const int present = qMin(int(fields.size()) - 1, 8);
        bool valid = present >= 4;
        for (int i = 0; i < present && valid; ++i)
            valid = ParseUnsigned(fields[i + 1], values[i]);
        if (!valid)
            continue;
        CpuTimes times;
        for (const quint64 value : values)
            times.total += value;
        times.idle = values[3] + values[4];
        cpus[cpu] = times;
    }
    return cpus;
}

double BusyPercent(const CpuTimes &before, const CpuTimes &after)
{
    if (after.total <= before.total || after.idle < before.idle)
        return 0;
    const double total = double(after.total - before.total);
    const double idle = double(after.idle - before.idle);
    return qBound(0.0, 100.0 * (total - idle) / total, 100.0);
}

UsageSampler::UsageSampler(QString statPath) : m_path(std::move(statPath)) {}

UsageSampler::OpenResult UsageSampler::Open(int maxCpu)
{
    m_maxCpu = qBound(0, maxCpu, 3);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return OpenResult::Unreadable;
    const std::map<int, CpuTimes> cpus = ParseProcStat(file.readAll());
    for (int cpu = 0; cpu <= m_maxCpu; ++cpu) {
        if (cpus.count(cpu))
            return OpenResult::Ok;
    }
    return OpenResult::NoCpuLines;
}

std::array<double, 4> UsageSampler::Collect()
{
    const std::map<int, CpuTimes> now = ParseProcStat(ReadAll(m_path));
    std::array<double, 4> busy{};
    if (m_collected) {
        for (int cpu = 0; cpu <= m_maxCpu; ++cpu) {
            const auto before = m_previous.find(cpu);
            const auto after = now.find(cpu);
            if (before != m_previous.end() && after != now.end())
                busy[cpu] = BusyPercent(before->second, after->second);
        }
    }
    m_previous = now;
    m_collected = true;
    return busy;
}

void UsageSampler::Close()
{
    m_previous.clear();
    m_collected = false;
}
