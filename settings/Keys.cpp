/*
 * Each settings file as a TIniFile: the settings folder joined with its file name.
 */
#include "settings/Keys.h"

#include "platform/Services.h"

TIniFile mainsettings::file() { return TIniFile(services().settingsFolder + kFileName); }

TIniFile marksettings::file() { return TIniFile(services().settingsFolder + kFileName); }
