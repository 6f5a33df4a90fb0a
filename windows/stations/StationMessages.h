#pragma once
// What the pages of the stations window say of what the data layer reports: a
// directory that could not answer, an address the rules refused. One short Ukrainian
// sentence each. GUI thread.
#include <QString>

#include "stations/AddressCheck.h"
#include "stations/FetchFailure.h"

// Empty for FetchFailure::none; httpStatus is named for FetchFailure::httpStatus.
QString directoryFailureText(stations::FetchFailure failure, int httpStatus = 0);

// Why an address was refused, naming what it concerns; empty for an accepted one.
QString addressProblemText(const stations::CheckedAddress& checked);
