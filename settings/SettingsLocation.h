#pragma once
#include <QString>

// The folder of the settings files, with its trailing separator: the running
// executable's folder, or the per-user config folder in a system-install build.
QString defaultSettingsFolder();

// The folder for data that grows (the song history) and for the options that are not
// the settings files' own keys, with its trailing separator: the settings folder for the
// portable program, $XDG_DATA_HOME/kvelora/ in a system-install build. Made if missing.
QString defaultDataFolder();
