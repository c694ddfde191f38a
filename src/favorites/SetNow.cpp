#include "SetNow.h"

#include "FavoritesStore.h"
#include "process/ProcessEntry.h"

#include <QHash>

std::vector<AffinityRequest> MatchFavorites(const QStringList &favorites, const std::vector<ProcessRow> &rows)
{
    // Rows by name, each list in row order, so a favorite finds its rows without a scan.
    struct Listed {
        QString affinity;
        qint32 pid;
    };
    QHash<QString, std::vector<Listed>> byName;
    for (const ProcessRow &row : rows) {
        QString name = EntryNameField(row.text);
        name.remove(u'*');
        byName[TrimSpaces(name)].push_back({EntryAffinity(row.text), row.pid});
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
