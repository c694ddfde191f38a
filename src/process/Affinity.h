#pragma once

#include "ProcessServices.h"

#include <QString>
#include <QVector>

#include <array>

// The two forms of an affinity: the mask the system works with (bit d for CPU d) and the text
// the user sees ("0123" for CPUs 0 to 3). The program handles CPUs 0 to 3.

// Texts of the masks 0 to 15; mask 0 (unreadable) is "?".
extern const std::array<QString, 16> AffinityTexts;

// Text of a mask: only CPUs 0 to 3 are handled, so the four low bits decide.
QString AffinityTextOf(quint32 mask);

// Text of a process's affinity: the text of its threads' CPUs together, followed by "~" when
// its threads do not all hold the same set (such a text equals no favorite's).
QString AffinityTextOf(const ProcessAffinity &affinity);

// Highest CPU number handled: processors less one, at most 3.
int MaxCpuFor(int processors);

// The values of the bits set in the mask, in rising bit order; bit 31 last, as a negative value.
QVector<qint32> MaskToBits(qint32 mask);

// Mask of a text: each digit 0-3 adds its CPU, any other digit nothing, a character that is
// not a digit counts as CPU 0.
quint32 MaskFromText(const QString &text);

// The four CPU check boxes and the text they stand for.
using CpuChecks = std::array<bool, 4>;
QString TextFromChecks(const CpuChecks &checks);
CpuChecks ChecksFromText(const QString &text);

// Reads and sets affinities, keeping the failure flag of a batch of sets.
class AffinityControl {
public:
    explicit AffinityControl(ProcessServices &services) : m_services(services) {}

    // The process's affinity as its threads hold it; mask 0 when unreadable.
    ProcessAffinity GetAffinity(qint32 pid);

    // Gives the process the CPUs of the text. The empty text does nothing. A failure sets
    // AffinityFailed to 1; nothing here sets it back.
    void SetAffinity(qint32 pid, const QString &text);

    int AffinityFailed = 0;

private:
    ProcessServices &m_services;
};
