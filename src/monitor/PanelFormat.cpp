/*
 * Turns panel values into texts and pixel counts, rounding to fixed rules.
 */
#include "PanelFormat.h"

#include <cmath>

namespace {
constexpr int kColumnRows = 61;
}

QString FormatElapsed(qint64 seconds)
{
    // E.g. 90061 s is 1 day, 1 hour, 61 s left: "01:01:01:01"; 61 s alone gives "01:01".
    const qint64 days = seconds / 86400;
    const qint64 hours = (seconds - days * 86400) / 3600;
    const qint64 rest = seconds - days * 86400 - hours * 3600;
    const qint64 minutes = rest / 60;
    const qint64 secs = rest - minutes * 60;
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); };
    QString text;
    if (days > 0)
        text += two(days) + u':';
    if (hours > 0 || days > 0)
        text += two(hours) + u':';
    return text + two(minutes) + u':' + two(secs);
}

QString FormatPercent(double value, int decimals, const QLocale &locale)
{
    const double scale = std::pow(10.0, decimals);
    // E.g. 0.125 at two decimals: 12.5 rounds to 13, giving "0.13 %".
    const double rounded = std::round(value * scale) / scale; // std::round: halves away from zero
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(rounded, 'f', decimals) + QStringLiteral(" %");
}

int RoundHalfAway(double value)
{
    return int(std::round(value));
}

int MeterWidth(double average)
{
    return int(std::nearbyint(average / 1.886));
}

int UnlitRows(double usage)
{
    // Usage 0 leaves all 61 rows unlit; 100 gives 61 - 61.01, bounded to 0.
    return qBound(0, int(std::nearbyint(kColumnRows - usage / 1.639)), kColumnRows);
}
