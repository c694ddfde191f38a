// What the process services read of one process: /proc/PID/stat, cmdline and the exe link,
// and the name, row and cache key made of them; with /proc/loadavg and /proc/ID/status.
#include "FuzzCheck.h"
#include "favorites/IconCache.h"
#include "process/LosslessText.h"
#include "process/ProcParsers.h"
#include "process/ProcessEntry.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {
QByteArray Take(FuzzedDataProvider &input)
{
    const std::string bytes = input.ConsumeRandomLengthString(4096);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QByteArray stat = Take(input);
    const QByteArray cmdline = Take(input);
    const QByteArray exe = Take(input);
    const QByteArray loadavg = Take(input);

    const std::optional<StatFields> fields = ParseStat(stat);
    const QByteArray comm = fields ? fields->comm : Take(input);
    if (fields)
        IsKernelThread(*fields);
    const QByteArray name = ChooseExeName(exe, comm, cmdline);
    FUZZ_CHECK(!name.contains('/') || name == comm); // only comm itself may hold a slash
    FUZZ_CHECK(FirstArgument(cmdline).indexOf('\0') < 0);
    ParseLoadAvg(loadavg);

    // The name as the list shows it, and as the cache names its picture.
    const QString text = DecodeLossless(name);
    FUZZ_CHECK(EncodeLossless(text) == name);
    const QString field = NameField(ProperCase(CutAtNull(text)));
    FUZZ_CHECK(CharacterCount(field) == kNameFieldWidth);
    for (const bool favorite : {false, true})
        for (const bool hidden : {false, true})
            FUZZ_CHECK(CharacterCount(EntryNameField(ProcessEntry(field, favorite, hidden, "01"))) == kNameFieldWidth);
    const QString file = IconCache::FileNameOf(IconCache::KeyOfName(field));
    FUZZ_CHECK(!file.contains(u'/') && !file.contains(QChar(u'\0')) && file.toUtf8().size() <= 255);
    FUZZ_CHECK(file != QLatin1String(".") && file != QLatin1String(".."));

    if (const std::optional<TaskStatus> status = ParseTaskStatus(Take(input)))
        FUZZ_CHECK(status->pidNamespaces >= 0);
    return 0;
}
