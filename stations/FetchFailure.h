#pragma once
// Why a directory could not answer: the data layer's word for a failure. The pages
// say it to the user in their own words. Plain values: any thread.

namespace stations {

enum class FetchFailure {
  none,
  offline,      // refused, unreachable, no network
  noServer,     // the name of the directory's server does not resolve
  timeout,      // nothing arrived in time
  interrupted,  // the connection broke mid-answer
  insecure,     // the TLS handshake failed
  httpStatus,   // the server answered with an HTTP error
  badData,      // the answer is not what the directory sends
  tooLarge,     // the answer is past what is accepted
};

// True where another server of the same directory may well do better: the server
// could not be reached, did not answer in time, broke off, or answered 5xx.
bool worthAnotherServer(FetchFailure failure, int httpStatus);

}  // namespace stations
