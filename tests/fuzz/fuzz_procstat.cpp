// /proc/stat as the sampler reads it: whatever two readings hold, every CPU's busy share is
// between 0 and 100.
#include "FuzzCheck.h"
#include "monitor/UsageSampler.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView content(reinterpret_cast<const char *>(data), qsizetype(size));
    // The input is two readings, cut at its middle.
    const std::map<int, CpuTimes> before = ParseProcStat(content.first(content.size() / 2));
    const std::map<int, CpuTimes> after = ParseProcStat(content.sliced(content.size() / 2));
    for (const auto &[cpu, times] : after) {
        FUZZ_CHECK(cpu >= 0);
        const auto earlier = before.find(cpu);
        if (earlier == before.end())
            continue;
        const double busy = BusyPercent(earlier->second, times);
        FUZZ_CHECK(std::isfinite(busy) && busy >= 0 && busy <= 100);
    }
    return 0;
}
