#pragma once

#include <QSettings>
#include <QString>

// Reading the per-user settings: a value that is missing, not a whole number, or outside its
// range gives the default.
int ReadSetting(const QSettings &settings, const QString &key, int defaultValue, int minimum, int maximum);

// A check box value, 0 or 1.
int ReadCheckSetting(const QSettings &settings, const QString &key, int defaultValue);

// The default place of the window as created: centred on the screen, in twips, halves to even.
int CentredTwips(int screenPixels, int windowPixels);
