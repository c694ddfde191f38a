// Desktop entries as the icon lookup reads them.
#include "FuzzCheck.h"
#include "favorites/DesktopIcons.h"

// Builds a desktop entry from the raw fuzz bytes and checks what the icon lookup gets from it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const DesktopEntryFields fields =
        ParseDesktopEntry(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Neither the parsed Icon value nor the Exec value may keep a newline, whatever the entry's
    // lines hold.
    FUZZ_CHECK(!fields.icon.contains(u'\n') && !fields.exec.contains(u'\n'));
    const QString program = FirstExecWord(fields.exec);
    // The first Exec word may never be longer than the Exec text it came from.
    FUZZ_CHECK(program.size() <= fields.exec.size());
    return 0;
}
