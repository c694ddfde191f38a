#include "SetNow.h"

#include "FavoritesStore.h"

#include <QHash>

std::vector<AffinityRequest> MatchFavorites(const QStringList &favorites, const std::vector<ProcessListing> &rows)
{
    // Rows by name, each list in row order, so a favorite finds its rows without a scan.
    struct Listed {
        QString affinity;
        qint32 pid;
    };
    QHash<QString, std::vector<Listed>> byName;
    for (const ProcessListing &row : rows) {
        if (!row.hidden) // a hidden process never gets a favorite's affinity
            byName[TrimSpaces(NameField(row.name))].push_back({row.affinity, row.pid});
    }
    std::vector<AffinityRequest> requests;
    for (const QString &favorite : favorites) {
        const auto found = byName.constFind(FavoriteName(favorite));
        if (found == byName.cend())
            continue;
        const QString wanted = EntryAffinity(favorite);
        for (const Listed &row : *found) {
            if (row.affinity != wanted)
                requests.push_back({row.pid, wanted});
        }
    }
    return requests;
}
