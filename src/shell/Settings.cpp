/*
 * Reads integer settings with a range check and a default, and works out where a centred window
 * starts, in twips.
 */
#include "Settings.h"

#include <climits>
#include <cmath>

int ReadSetting(const QSettings &settings, const QString &key, int defaultValue, int minimum, int maximum)
{
    bool ok = false;
    const qlonglong value = settings.value(key).toString().trimmed().toLongLong(&ok);
    return ok && value >= minimum && value <= maximum ? int(value) : defaultValue;
}

int ReadCheckSetting(const QSettings &settings, const QString &key, int defaultValue)
{
    return ReadSetting(settings, key, defaultValue, 0, 1);
}

int CentredTwips(int screenPixels, int windowPixels)
{
    // Fifteen twips a pixel, then halved: screen 103 and window 100 give 22.5, which the default
    // rounding mode turns into 22.
    return int(std::nearbyint((screenPixels - windowPixels) * 15.0 / 2));
}
