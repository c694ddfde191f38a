#include "SetNow.h"

#include "FavoritesStore.h"

#include <QHash>

std::vector<AffinityRequest> MatchFavorites(const QStringList &favorites, const std::vector<ProcessListing> &rows)
{
    // The rows of the favorites' names, each name's in row order: one pass over the rows that
    // makes nothing for the rows of other names.
    struct Listed {
        QString affinity;
        qint32 pid;
    };
    QHash<QString, std::vector<Listed>> byName;
    for (const QString &favorite : favorites)
        byName.insert(FavoriteName(favorite), {});
    for (const ProcessListing &row : rows) {
        if (row.hidden) // a hidden process never gets a favorite's affinity
            continue;
        const auto found = byName.find(row.key);
        if (found != byName.end())
            found->push_back({row.affinity, row.pid});
    }
    std::vector<AffinityRequest> requests;
    for (const QString &favorite : favorites) {
        const QString wanted = EntryAffinity(favorite);
        for (const Listed &row : byName.value(FavoriteName(favorite))) {
            if (row.affinity != wanted)
                requests.push_back({row.pid, wanted});
        }
    }
    return requests;
}
