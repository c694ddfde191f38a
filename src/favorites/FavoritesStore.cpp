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
    // Group index of an affinity text: its mask 1..15, or 16 for a text that is none of them.
    const auto group = [](const QString &affinity) {
        for (int mask = 1; mask < 16; ++mask)
            if (AffinityTexts[mask] == affinity)
                return mask;
        return 16;
    };
    std::vector<std::pair<int, const QString *>> grouped;
    grouped.reserve(sorted.size());
    for (const Keyed &each : sorted)
        grouped.push_back({group(EntryAffinity(each.entry)), &each.entry});
    std::stable_sort(grouped.begin(), grouped.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &each : grouped)
        ordered.append(*each.second);
    return ordered;
}
