// "MyFav.Affinity" as the program reads it: lines, entries, both orders, Set Now's matching.
#include "FuzzCheck.h"
#include "favorites/FavoritesStore.h"
#include "favorites/SetNow.h"
#include "process/LosslessText.h"
#include "process/ProcessEntry.h"
#include "process/TextLines.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView content(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList entries = FavoriteEntriesOf(SplitTextLines(content));
    for (const QString &entry : entries) {
        FUZZ_CHECK(!entry.isEmpty() && !entry.startsWith(u' ') && !entry.endsWith(u' '));
        FUZZ_CHECK(!entry.contains(u'\r') && !entry.contains(u'\n'));
    }
    // Written back and read again, the favorites are the same, byte for byte.
    QByteArray written;
    for (const QString &entry : entries)
        written += EncodeLossless(entry) + "\r\n";
    FUZZ_CHECK(FavoriteEntriesOf(SplitTextLines(written)) == entries);
    // Ordering loses and adds nothing.
    for (const bool byAffinity : {false, true}) {
        QStringList ordered = OrderFavorites(entries, byAffinity);
        QStringList original = entries;
        ordered.sort();
        original.sort();
        FUZZ_CHECK(ordered == original);
    }
    // Set Now against rows made of the same names: every request names a listed pid and a
    // favorite's affinity text.
    std::vector<ProcessListing> rows;
    QSet<QString> affinities;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        rows.push_back(MakeListing(qint32(i + 1), FavoriteName(entries[i]), i % 2 == 0, i % 3 == 0, "01"));
        affinities.insert(EntryAffinity(entries[i]));
    }
    for (const AffinityRequest &request : MatchFavorites(entries, rows)) {
        FUZZ_CHECK(request.pid >= 1 && request.pid <= qint32(entries.size()));
        FUZZ_CHECK(affinities.contains(request.affinity) && request.affinity != QLatin1String("01"));
    }
    return 0;
}
