#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

// A set of CPUs by number, from 0 to kMaxCpus - 1: the CPUs glibc's cpu_set_t holds, and more
// than any desktop has. A CPU number beyond is never in a set.
class CpuMask {
public:
    static constexpr int kMaxCpus = 1024;

    CpuMask() = default;
    // Bit d of the value stands for CPU d.
    static CpuMask FromBits(quint64 bits);
    // CPUs first to last; empty when last < first.
    static CpuMask Range(int first, int last);

    void Set(int cpu);
    bool Has(int cpu) const;
    bool IsEmpty() const;
    int Count() const;
    int Lowest() const;  // -1 for the empty set
    int Highest() const; // -1 for the empty set
    std::vector<int> Cpus() const; // rising
    quint64 LowBits() const; // CPUs 0 to 63 as bits

    CpuMask operator&(const CpuMask &other) const;
    CpuMask operator|(const CpuMask &other) const;
    bool operator==(const CpuMask &other) const = default;
    // Compared as numbers, the highest CPU weighing most.
    bool operator<(const CpuMask &other) const;

private:
    static constexpr int kWords = kMaxCpus / 64;
    std::array<quint64, kWords> m_words{};
};

// A CPU list as the kernel writes it and taskset -c takes it: numbers and runs "first-last"
// joined by commas ("0-3,8,10-11"); runs of two or more CPUs are written as runs. The empty
// set is the empty text.
QString CpuListText(const CpuMask &mask);
// The set of such a list; numbers carry no sign and no leading zero (but "0" itself), a run
// does not go down. nullopt for any other text, the empty text included. CPUs beyond
// kMaxCpus are left out.
std::optional<CpuMask> ParseCpuList(QStringView text);
