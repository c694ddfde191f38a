/*
 * Implements a fixed-size set of CPUs and its text form as a kernel CPU list. CPU d is bit d % 64
 * of word d / 64. Set and Has ignore numbers outside 0 to kMaxCpus - 1, so no call reaches past
 * the words. CpuListText builds runs from the rising list that Cpus gives. ParseCpuList reads each
 * number with TakeNumber, which moves a view forward over the text, and joins a Range for each
 * item into the result.
 */
#include "CpuMask.h"

#include <bit>

CpuMask CpuMask::FromBits(quint64 bits)
{
    CpuMask mask;
    // Only the first word is filled, which holds CPUs 0 to 63.
    mask.m_words[0] = bits;
    return mask;
}

CpuMask CpuMask::Range(int first, int last)
{
    CpuMask mask;
    // The bounds are clamped to the valid CPUs: Range(-2, 1) gives CPUs 0 and 1, and last < first
    // leaves the set empty.
    for (int cpu = qMax(first, 0); cpu <= last && cpu < kMaxCpus; ++cpu)
        mask.Set(cpu);
    return mask;
}

void CpuMask::Set(int cpu)
{
    if (cpu >= 0 && cpu < kMaxCpus)
        m_words[size_t(cpu / 64)] |= quint64(1) << (cpu % 64);
}

bool CpuMask::Has(int cpu) const
{
    return cpu >= 0 && cpu < kMaxCpus && (m_words[size_t(cpu / 64)] >> (cpu % 64) & 1) != 0;
}

bool CpuMask::IsEmpty() const
{
    for (const quint64 word : m_words)
        if (word)
            return false;
    return true;
}

int CpuMask::Count() const
{
    int count = 0;
    for (const quint64 word : m_words)
        count += std::popcount(word);
    return count;
}

int CpuMask::Lowest() const
{
    for (int i = 0; i < kWords; ++i)
        if (m_words[size_t(i)])
            return i * 64 + std::countr_zero(m_words[size_t(i)]);
    return -1;
}

int CpuMask::Highest() const
{
    for (int i = kWords - 1; i >= 0; --i)
        if (m_words[size_t(i)])
            return i * 64 + 63 - std::countl_zero(m_words[size_t(i)]);
    return -1;
}

std::vector<int> CpuMask::Cpus() const
{
    std::vector<int> cpus;
    for (int i = 0; i < kWords; ++i)
        for (quint64 word = m_words[size_t(i)]; word; word &= word - 1)
            cpus.push_back(i * 64 + std::countr_zero(word));
    return cpus;
}

quint64 CpuMask::LowBits() const
{
    // CPUs above 63 are not included.
    return m_words[0];
}

CpuMask CpuMask::operator&(const CpuMask &other) const
{
    CpuMask both;
    for (int i = 0; i < kWords; ++i)
        both.m_words[size_t(i)] = m_words[size_t(i)] & other.m_words[size_t(i)];
    return both;
}

CpuMask CpuMask::operator|(const CpuMask &other) const
{
    CpuMask either;
    for (int i = 0; i < kWords; ++i)
        either.m_words[size_t(i)] = m_words[size_t(i)] | other.m_words[size_t(i)];
    return either;
}

bool CpuMask::operator<(const CpuMask &other) const
{
    // Words are compared from the highest down, and the first word that differs decides the
    // result.
    for (int i = kWords - 1; i >= 0; --i)
        if (m_words[size_t(i)] != other.m_words[size_t(i)])
            return m_words[size_t(i)] < other.m_words[size_t(i)];
    return false;
}

QString CpuListText(const CpuMask &mask)
{
    QString text;
    const std::vector<int> cpus = mask.Cpus();
    for (size_t i = 0; i < cpus.size();) {
        size_t last = i;
        // last is stretched over consecutive numbers: CPUs 0, 1, 2 and 5 give "0-2,5", and CPUs 4
        // and 5 give "4-5".
        while (last + 1 < cpus.size() && cpus[last + 1] == cpus[last] + 1)
            ++last;
        if (!text.isEmpty())
            text += u',';
        text += QString::number(cpus[i]);
        if (last > i)
            text += u'-' + QString::number(cpus[last]);
        i = last + 1;
    }
    return text;
}

namespace {
// A CPU number at the start of the text: digits, no leading zero but "0" itself.
std::optional<int> TakeNumber(QStringView &rest)
{
    qsizetype digits = 0;
    while (digits < rest.size() && rest[digits] >= u'0' && rest[digits] <= u'9')
        ++digits;
    // Rejects an empty number and a leading zero such as "07"; "0" on its own passes.
    if (digits == 0 || (digits > 1 && rest[0] == u'0'))
        return std::nullopt;
    const QStringView number = rest.first(digits);
    rest = rest.sliced(digits);
    // Beyond any CPU: the value itself does not matter.
    return digits > 6 ? CpuMask::kMaxCpus : number.toInt();
}
} // namespace

std::optional<CpuMask> ParseCpuList(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    CpuMask mask;
    QStringView rest = text;
    for (;;) {
        const std::optional<int> first = TakeNumber(rest);
        if (!first)
            return std::nullopt;
        int last = *first;
        if (!rest.isEmpty() && rest[0] == u'-') {
            rest = rest.sliced(1);
            const std::optional<int> end = TakeNumber(rest);
            // A run that goes down, such as "5-3", or a dash with no number after it, such as
            // "3-", rejects the whole text.
            if (!end || *end < *first)
                return std::nullopt;
            last = *end;
        }
        // A run that starts at or beyond kMaxCpus adds nothing, and a run that crosses it is cut:
        // "1000-2000" gives CPUs 1000 to 1023.
        if (*first < CpuMask::kMaxCpus)
            mask = mask | CpuMask::Range(*first, qMin(last, CpuMask::kMaxCpus - 1));
        if (rest.isEmpty())
            return mask;
        if (rest[0] != u',')
            return std::nullopt;
        // After a trailing comma nothing is left, so the next TakeNumber fails and "1," is
        // rejected.
        rest = rest.sliced(1);
    }
}
