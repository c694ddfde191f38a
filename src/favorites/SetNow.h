#pragma once

#include "process/ProcessEntry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Set Now: which processes get which affinity from the favorites.

struct AffinityRequest {
    qint32 pid;
    QString affinity;
    bool operator==(const AffinityRequest &other) const = default;
};

// The CPUs of a wanted set that one process can be given.
using ReachableCpus = std::function<CpuMask(qint32 pid, const CpuMask &wanted)>;

// For each favorite in list order, each process row in list order that is not hidden, whose
// name in the 34-column name field equals the favorite's name exactly and whose threads do not
// all hold the favorite's CPUs as this process can be given them (online and in its cpuset):
// one request. Sets are compared, not texts, so a favorite naming CPUs the machine lacks is
// set once, not at every change; a favorite of which the process can be given no CPU is not
// set. Two favorites of one name both compare with the row's affinity as listed.
std::vector<AffinityRequest> MatchFavorites(const QStringList &favorites, const std::vector<ProcessListing> &rows,
                                            const CpuMask &online, const ReachableCpus &reachable);
