#pragma once

#include <QLocale>
#include <QString>

// Texts and sizes of the CPU panel.

// Elapsed time as mm:ss, hh:mm:ss or dd:hh:mm:ss, each field at least two digits.
QString FormatElapsed(qint64 seconds);

// A percentage with the given decimals ("##0.00" or "##0.0"), halves rounded away from zero,
// in the locale's decimal separator, followed by " %".
QString FormatPercent(double value, int decimals, const QLocale &locale = QLocale());

// Rounded to the nearest whole number, halves away from zero (the "00" format).
int RoundHalfAway(double value);

// Width in pixels of the average bar for an average in percent.
int MeterWidth(double average);

// Rows from the top of an LED column that stay unlit for a current usage in percent.
int UnlitRows(double usage);
