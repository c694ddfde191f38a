// "Hidden.txt" as the program reads it: names in proper case, trimmed, kept sorted.
#include "FuzzCheck.h"
#include "process/HiddenNames.h"
#include "process/ProcessEntry.h"
#include "process/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = SplitTextLines(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    clsSimpleArray names;
    FillHiddenNames(lines, names);
    FUZZ_CHECK(names.ListCount() <= lines.size());
    for (int i = 0; i < names.ListCount(); ++i) {
        const QString &name = names.List(i);
        FUZZ_CHECK(!name.isEmpty() && TrimSpaces(name) == name);
        if (i > 0)
            FUZZ_CHECK(names.List(i - 1).toLower() <= name.toLower());
        FUZZ_CHECK(names.FindItem(name) && names.NewIndex() >= 0 && names.NewIndex() <= i);
    }
    // Every name read hides a process of that name, and "U" takes it out again.
    const HiddenNameSet set(names);
    for (int i = 0; i < names.ListCount(); ++i)
        FUZZ_CHECK(set.Hides(names.List(i)) && HidesName(names.List(i), names.List(i)));
    clsSimpleArray unhidden = names;
    for (int i = 0; i < names.ListCount(); ++i)
        RemoveHidingNames(unhidden, names.List(i));
    FUZZ_CHECK(unhidden.ListCount() == 0);
    for (int i = names.ListCount() - 1; i >= 0; --i)
        names.RemoveItem(i);
    FUZZ_CHECK(names.ListCount() == 0 && names.SlotCount() == 0);
    return 0;
}
