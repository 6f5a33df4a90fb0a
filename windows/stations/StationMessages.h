#pragma once
// What the pages of the stations window say when a directory could not answer: one
// short Ukrainian sentence per kind of failure. GUI thread.
#include <QString>

#include "stations/FetchFailure.h"

// Empty for FetchFailure::none; httpStatus is named for FetchFailure::httpStatus.
QString directoryFailureText(stations::FetchFailure failure, int httpStatus = 0);
