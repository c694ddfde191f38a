#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

// A /proc/stat with the given busy and idle ticks per CPU, CPU 0 first.
inline QByteArray Stat(const std::vector<std::pair<quint64, quint64>> &cpus)
{
    QByteArray text = "cpu  0 0 0 0 0 0 0 0 0 0\n";
    int cpu = 0;
    for (const auto &[busy, idle] : cpus)
        text += "cpu" + QByteArray::number(cpu++) + " " + QByteArray::number(busy) + " 0 0 " + QByteArray::number(idle)
                + " 0 0 0 0 0 0\n";
    return text;
}

// CPU counters of a test's own, for the window to sample; idle CPUs to begin with.
class StatFile {
public:
    explicit StatFile(int cpus = 4) { Write(Stat(std::vector<std::pair<quint64, quint64>>(size_t(cpus), {0, 0}))); }
    QString path() const { return m_dir.filePath("stat"); }
    void Write(const QByteArray &content) const
    {
        QFile file(path());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }

private:
    QTemporaryDir m_dir;
};
