#pragma once

#include "process/ProcessEntry.h"

#include <QString>
#include <QStringList>

#include <vector>

// Set Now: which processes get which affinity from the favorites.

struct AffinityRequest {
    qint32 pid;
    QString affinity;
    bool operator==(const AffinityRequest &other) const = default;
};

// For each favorite in list order, each process row in list order that is not hidden, whose
// name in the 34-column name field equals the favorite's name exactly and whose current
// affinity text differs from the favorite's: one request. Two favorites of one name both
// compare with the row's affinity as listed.
std::vector<AffinityRequest> MatchFavorites(const QStringList &favorites, const std::vector<ProcessListing> &rows);
