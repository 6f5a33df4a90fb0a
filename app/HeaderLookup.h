#pragma once
// How the program's player finds the user agent and referrer of a locator set alone
// (the start-up channel, a channel row): in the favourites and in the TV directory's
// cache (stations/KnownHeaders.h). Made on the GUI thread, where the paths are fixed;
// the function it returns reads the files and runs on the player's engine thread.
#include <QString>

#include <functional>

#include "player/StreamHeaders.h"

std::function<StreamHeaders(const QString& locator)> headerLookup(const QString& settingsFolder);
