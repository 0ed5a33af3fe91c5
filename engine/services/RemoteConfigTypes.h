#pragma once

#include <string>

namespace engine {

// The outcome of an asynchronous call of the cloud services, as its
// continuation sees it on the main thread.
struct TaskResult {
  bool canceled = false;
  bool faulted = false;
  std::string error;  // the exception text when faulted
};

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };
const char* dependencyStatusName(DependencyStatus status);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
const char* fetchFailureReasonName(FetchFailureReason reason);

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;
  /// UTC time of the last fetch that reached an end ("1970-01-01T00:00:00Z" before any).
  std::string fetchTime = "1970-01-01T00:00:00Z";
};

struct CloudAppOptions {
  std::string appId;
  std::string apiKey;
  std::string projectId;
};

}  // namespace engine
