/*
 * Converts between sets of CPUs and the affinity text the user sees, and reads and sets process
 * affinities through ProcessServices. AffinityTextOf takes a fixed text for a set within CPUs 0 to
 * 3 and a CPU list for any other set. MaskFromText turns such text back into a set: it tries the
 * text as a CPU list unless it holds only the digits 0 to 3, and otherwise reads it digit by
 * digit. AffinityControl passes reads and writes to the services, turns the text into a mask
 * before a write, and records a failed write in AffinityFailed.
 */
#include "Affinity.h"

// The index is the mask of CPUs 0 to 3, so index 5 (bits 0 and 2) is "02".
const std::array<QString, 16> AffinityTexts = {
    QStringLiteral("?"),  QStringLiteral("0"),   QStringLiteral("1"),   QStringLiteral("01"),
    QStringLiteral("2"),  QStringLiteral("02"),  QStringLiteral("12"),  QStringLiteral("012"),
    QStringLiteral("3"),  QStringLiteral("03"),  QStringLiteral("13"),  QStringLiteral("013"),
    QStringLiteral("23"), QStringLiteral("023"), QStringLiteral("123"), QStringLiteral("0123"),
};

namespace {
// Whether the text holds nothing but the digits 0 to 3: the form of the first four CPUs.
bool OfLowDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'3')
            return false;
    return true;
}
} // namespace

QString AffinityTextOf(const CpuMask &mask)
{
    // The empty set has Highest -1, so it lands here at index 0 and reads "?".
    if (mask.Highest() <= 3)
        return AffinityTexts[mask.LowBits() & 0xF];
    const QString list = CpuListText(mask);
    // CPU 12 alone lists as "12", which MaskFromText would read as CPUs 1 and 2, so it becomes
    // "12-12".
    return OfLowDigits(list) ? list + u'-' + list : list;
}

QString TextToSet(const CpuMask &chosen)
{
    return chosen.IsEmpty() ? QString() : AffinityTextOf(chosen);
}

QString AffinityTextOf(const ProcessAffinity &affinity)
{
    return affinity.uniform ? AffinityTextOf(affinity.mask) : AffinityTextOf(affinity.mask) + u'~';
}

CpuMask MaskFromText(const QString &text)
{
    // A text of only the digits 0 to 3 skips the list parser, so "12" is CPUs 1 and 2 and never
    // CPU 12. A text that ParseCpuList rejects also falls through to the digit reading below.
    if (!OfLowDigits(text)) {
        if (const std::optional<CpuMask> list = ParseCpuList(text))
            return *list;
    }
    CpuMask mask;
    for (const QChar c : text) {
        // For example, "a5" sets CPU 0 for the 'a' and nothing for the '5'.
        const int cpu = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
        if (cpu <= 3)
            mask.Set(cpu);
    }
    return mask;
}

QVector<qint32> MaskToBits(qint32 mask)
{
    QVector<qint32> bits;
    // The shifts are unsigned, so 1 << 31 is well defined; bit 31 turns negative only when cast
    // back to qint32.
    const quint32 value = quint32(mask);
    for (int bit = 0; bit < 32; ++bit) {
        if (value & (quint32(1) << bit))
            bits.append(qint32(quint32(1) << bit));
    }
    return bits;
}

ProcessAffinity AffinityControl::GetAffinity(qint32 pid)
{
    return m_services.ReadAffinity(pid);
}

void AffinityControl::SetAffinity(qint32 pid, const QString &text)
{
    if (text.isEmpty())
        return;
    // Pid 0 counts as a failure and is never passed to the services.
    if (pid == 0 || !m_services.WriteAffinity(pid, MaskFromText(text)).succeeded())
        AffinityFailed = 1;
}

CpuMask AffinityControl::Reachable(qint32 pid, const CpuMask &wanted)
{
    return wanted & m_services.AllowedCpus(pid);
}
