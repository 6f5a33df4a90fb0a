#pragma once
#include <QString>

// The folder of the settings files, with its trailing separator: the running
// executable's folder, or the per-user config folder in a system-install build.
QString defaultSettingsFolder();
