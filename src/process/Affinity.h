#pragma once

#include "CpuMask.h"
#include "ProcessServices.h"

#include <QString>
#include <QVector>

#include <array>
#include <functional>

// The two forms of an affinity: the set of CPUs the system works with and the text the user
// sees. Within CPUs 0 to 3 the text holds the digits of the CPUs in rising order ("0123" for
// CPUs 0 to 3, "13" for CPUs 1 and 3), as the program always wrote it; a set with a CPU above
// 3 is written as a CPU list, as taskset -c takes it ("0-7", "0,2,4-15").

// Texts of the masks 0 to 15 (bit d for CPU d); mask 0 (unreadable) is "?".
extern const std::array<QString, 16> AffinityTexts;

// The one text of a set. A list that would read as digits of CPUs 0 to 3 (a single CPU from 10
// to 33, 100, ...) writes that CPU as a run of one: CPU 12 is "12-12", as "12" is CPUs 1 and 2.
QString AffinityTextOf(const CpuMask &mask);

// The text that gives a process the chosen CPUs; empty when none is chosen (nothing to set).
QString TextToSet(const CpuMask &chosen);

// Text of a process's affinity: the text of its threads' CPUs together, followed by "~" when
// its threads do not all hold the same set.
QString AffinityTextOf(const ProcessAffinity &affinity);

// The set of a text. A text of the digits 0 to 3 alone reads one CPU a digit, in any order and
// repeated ("31" is CPUs 1 and 3); a CPU list reads as the list; any other text is read digit
// by digit as ever: each digit 0 to 3 adds its CPU, digits 4 to 9 nothing, and a character that
// is not a digit counts as CPU 0.
CpuMask MaskFromText(const QString &text);

// The values of the bits set in the mask, in rising bit order; bit 31 last, as a negative value.
QVector<qint32> MaskToBits(qint32 mask);

// Reads and sets affinities, keeping the failure flag of a batch of sets.
class AffinityControl {
public:
    explicit AffinityControl(ProcessServices &services) : m_services(services) {}

    // The process's affinity as its threads hold it; an empty mask when unreadable.
    ProcessAffinity GetAffinity(qint32 pid);

    // Gives the process the CPUs of the text. The empty text does nothing. A failure sets
    // AffinityFailed to 1; nothing here sets it back.
    void SetAffinity(qint32 pid, const QString &text);

    // The CPUs of a wanted set that the process can be given: those online and in its cpuset.
    CpuMask Reachable(qint32 pid, const CpuMask &wanted);

    int AffinityFailed = 0;

private:
    ProcessServices &m_services;
};
