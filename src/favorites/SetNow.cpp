#include "SetNow.h"

#include "FavoritesStore.h"
#include "process/Affinity.h"

#include <QHash>

std::vector<AffinityRequest> MatchFavorites(const QStringList &favorites, const std::vector<ProcessListing> &rows,
                                            const CpuMask &online, const ReachableCpus &reachable)
{
    // The rows of the favorites' names, each name's in row order: one pass over the rows that
    // makes nothing for the rows of other names.
    struct Listed {
        ProcessAffinity cpus;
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
            found->push_back({row.cpus, row.pid});
    }
    std::vector<AffinityRequest> requests;
    for (const QString &favorite : favorites) {
        const QString text = EntryAffinity(favorite);
        const CpuMask wanted = MaskFromText(text);
        const auto holds = [](const Listed &row, const CpuMask &cpus) { return row.cpus.uniform && row.cpus.mask == cpus; };
        for (const Listed &row : byName.value(FavoriteName(favorite))) {
            // Most rows already hold what the favorite asks for: the cpuset is read only when
            // the online CPUs alone do not say so.
            if (holds(row, wanted & online))
                continue;
            const CpuMask target = reachable(row.pid, wanted);
            if (!target.IsEmpty() && !holds(row, target))
                requests.push_back({row.pid, text});
        }
    }
    return requests;
}
