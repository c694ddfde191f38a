#include "Affinity.h"

const std::array<QString, 16> AffinityTexts = {
    QStringLiteral("?"),  QStringLiteral("0"),   QStringLiteral("1"),   QStringLiteral("01"),
    QStringLiteral("2"),  QStringLiteral("02"),  QStringLiteral("12"),  QStringLiteral("012"),
    QStringLiteral("3"),  QStringLiteral("03"),  QStringLiteral("13"),  QStringLiteral("013"),
    QStringLiteral("23"), QStringLiteral("023"), QStringLiteral("123"), QStringLiteral("0123"),
};

QString AffinityTextOf(quint32 mask)
{
    return AffinityTexts[mask & 0xF];
}

QString AffinityTextOf(const ProcessAffinity &affinity)
{
    return affinity.uniform ? AffinityTextOf(affinity.mask) : AffinityTextOf(affinity.mask) + u'~';
}

int MaxCpuFor(int processors)
{
    return qBound(0, processors - 1, 3);
}

QVector<qint32> MaskToBits(qint32 mask)
{
    QVector<qint32> bits;
    const quint32 value = quint32(mask);
    for (int bit = 0; bit < 32; ++bit) {
        if (value & (quint32(1) << bit))
            bits.append(qint32(quint32(1) << bit));
    }
    return bits;
}

quint32 MaskFromText(const QString &text)
{
    quint32 mask = 0;
    for (const QChar c : text) {
        const int cpu = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
        if (cpu >= 0 && cpu <= 3)
            mask |= quint32(1) << cpu;
    }
    return mask;
}

QString TextFromChecks(const CpuChecks &checks)
{
    QString text;
    for (int cpu = 0; cpu < 4; ++cpu) {
        if (checks[cpu])
            text.append(QChar(u'0' + cpu));
    }
    return text;
}

CpuChecks ChecksFromText(const QString &text)
{
    CpuChecks checks{};
    for (int cpu = 0; cpu < 4; ++cpu)
        checks[cpu] = text.contains(QChar(u'0' + cpu));
    return checks;
}

ProcessAffinity AffinityControl::GetAffinity(qint32 pid)
{
    return m_services.ReadAffinity(pid);
}

void AffinityControl::SetAffinity(qint32 pid, const QString &text)
{
    if (text.isEmpty())
        return;
    if (pid == 0 || !m_services.WriteAffinity(pid, MaskFromText(text)).succeeded())
        AffinityFailed = 1;
}
