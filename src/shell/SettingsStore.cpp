/*
 * Opens the per-user INI settings and enters one group, so every key a caller reads or writes
 * lands inside it.
 */
#include "SettingsStore.h"

std::unique_ptr<QSettings> OpenSettings()
{
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                QStringLiteral("Ostrevin"));
    settings->beginGroup(QStringLiteral("Tallowmere"));
    return settings;
}
