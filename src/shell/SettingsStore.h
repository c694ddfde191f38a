#pragma once

#include <QSettings>

#include <memory>

// The per-user settings: $XDG_CONFIG_HOME/Ostrevin.ini, group [Tallowmere], opened on it.
std::unique_ptr<QSettings> OpenSettings();
