// "MyFav.Affinity" as the program reads it: lines, entries, both orders, Set Now's matching.
#include "FuzzCheck.h"
#include "favorites/FavoritesStore.h"
#include "favorites/SetNow.h"
#include "process/Affinity.h"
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
        // Whatever set an affinity text reads as, that set's own text reads as the same set.
        const CpuMask mask = MaskFromText(EntryAffinity(entry));
        FUZZ_CHECK(MaskFromText(AffinityTextOf(mask)) == mask || mask.IsEmpty());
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
    // Set Now against rows made of the same names, every process on CPUs 0 and 1 of four:
    // every request names a listed pid and a favorite's affinity text, and asks for a set the
    // process does not hold and can be given.
    std::vector<ProcessListing> rows;
    QSet<QString> affinities;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        rows.push_back(MakeListing(qint32(i + 1), FavoriteName(entries[i]), i % 2 == 0, i % 3 == 0,
                                   {CpuMask::FromBits(0x3), true}));
        affinities.insert(EntryAffinity(entries[i]));
    }
    const CpuMask online = CpuMask::Range(0, 3);
    const auto reachable = [&](qint32, const CpuMask &wanted) { return wanted & online; };
    for (const AffinityRequest &request : MatchFavorites(entries, rows, online, reachable)) {
        FUZZ_CHECK(request.pid >= 1 && request.pid <= qint32(entries.size()));
        const CpuMask given = MaskFromText(request.affinity) & online;
        FUZZ_CHECK(affinities.contains(request.affinity) && !given.IsEmpty() && given != CpuMask::FromBits(0x3));
    }
    return 0;
}
