#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Set Now: which processes get which affinity from the favorites.

struct ProcessRow {
    QString text; // the process list row
    qint32 pid;
};

struct AffinityRequest {
    qint32 pid;
    QString affinity;
    bool operator==(const AffinityRequest &other) const = default;
};

// For each favorite in list order, each process row in list order whose name (the name field
// trimmed of spaces, every "*" removed; a "<" stays, so hidden rows never match) equals the
// favorite's name exactly and whose current affinity text differs from the favorite's: one
// request. Two favorites of one name both compare with the row's text as listed.
std::vector<AffinityRequest> MatchFavorites(const QStringList &favorites, const std::vector<ProcessRow> &rows);
