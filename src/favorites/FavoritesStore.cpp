/*
 * Stores favorites as text entries, each a name field followed by an affinity text. Loading trims
 * each line and drops blank ones. OrderFavorites sorts entries by their lowercased text, and when
 * asked it regroups them by the CPU set their affinity text names.
 */
#include "FavoritesStore.h"

#include "process/Affinity.h"
#include "process/ProcessEntry.h"

#include <algorithm>

QString FavoriteName(const QString &entry)
{
    return TrimSpaces(EntryNameField(entry));
}

QString FavoriteEntry(const QString &name, const QString &affinity)
{
    // FavoriteName reverses this by trimming the name field back out of the entry.
    return NameField(name) + affinity;
}

QStringList FavoriteEntriesOf(const QStringList &lines)
{
    QStringList entries;
    for (const QString &line : lines) {
        const QString entry = TrimSpaces(line);
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries;
}

TextFile LoadFavoriteLines(const QString &path)
{
    TextFile file = ReadTextFile(path);
    // Only the lines are filtered; the other fields returned by ReadTextFile pass through
    // unchanged.
    file.lines = FavoriteEntriesOf(file.lines);
    return file;
}

FileProblem SaveFavoriteLines(const QString &path, const QStringList &entries)
{
    return WriteTextLines(path, entries);
}

QStringList OrderFavorites(const QStringList &entries, bool byAffinity)
{
    struct Keyed {
        QString lowered;
        QString entry;
    };
    std::vector<Keyed> sorted;
    sorted.reserve(entries.size());
    for (const QString &entry : entries)
        sorted.push_back({entry.toLower(), entry});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Keyed &a, const Keyed &b) { return a.lowered < b.lowered; });

    QStringList ordered;
    ordered.reserve(entries.size());
    if (!byAffinity) {
        for (const Keyed &each : sorted)
            ordered.append(each.entry);
        return ordered;
    }
    // The fifteen texts of CPUs 0 to 3 first, by mask; then the texts of larger
    // sets, by their lowest CPU, then by mask; last the texts that are no set's text.
    struct Group {
        int kind = 2; // 0 CPUs 0 to 3, 1 larger sets, 2 no set's text
        int lowest = 0;
        CpuMask mask;
        bool operator<(const Group &other) const
        {
            if (kind != other.kind)
                return kind < other.kind;
            if (lowest != other.lowest)
                return lowest < other.lowest;
            return mask < other.mask;
        }
    };
    const auto group = [](const QString &affinity) {
        const CpuMask mask = MaskFromText(affinity);
        // A text counts as a set's text only if it round-trips: a non-empty mask whose own text
        // equals it. Any other text lands in group 2.
        if (mask.IsEmpty() || AffinityTextOf(mask) != affinity)
            return Group{};
        // Masks within CPUs 0 to 3 share lowest 0, so they compare by mask alone. Larger sets
        // compare by lowest CPU first: a set of CPUs 1 and 6 comes before a set of CPUs 4 and 5.
        return mask.Highest() <= 3 ? Group{0, 0, mask} : Group{1, mask.Lowest(), mask};
    };
    std::vector<std::pair<Group, const QString *>> grouped;
    grouped.reserve(sorted.size());
    for (const Keyed &each : sorted)
        grouped.push_back({group(EntryAffinity(each.entry)), &each.entry});
    // Stable, so within one group the entries keep the name order from the first sort.
    std::stable_sort(grouped.begin(), grouped.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &each : grouped)
        ordered.append(*each.second);
    return ordered;
}
