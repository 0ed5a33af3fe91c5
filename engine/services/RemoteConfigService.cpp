/*
 * Fetches a JSON object of settings and answers boolean lookups from it. Values pass through three
 * stores: a fetch fills fetched_, activate() moves that into active_, and getBoolean() reads
 * active_ before defaults_. The download runs on a worker thread that hands its outcome to the
 * main thread, where the shared state is updated, so these members carry no lock. Callbacks are
 * posted rather than called inside the request.
 */
#include "engine/services/RemoteConfigService.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/services/CurlGlobal.h"
#include "engine/services/UtcTime.h"

namespace engine {

const char* dependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

const char* fetchFailureReasonName(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Invalid: return "Invalid";
    case FetchFailureReason::Throttled: return "Throttled";
    case FetchFailureReason::Error: return "Error";
  }
  return "Error";
}

namespace {

// The document holds a handful of switches; anything larger is not ours.
constexpr size_t kMaxBodyBytes = 64 * 1024;

// Write callback for libcurl. Returning fewer bytes than were offered makes the transfer fail, so
// with 60000 bytes held, a chunk of 10000 passes the 65536 limit and the fetch ends as an Error.
size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t n = size * count;
  if (body->size() + n > kMaxBodyBytes) return 0;  // aborts the transfer
  body->append(data, n);
  return n;
}

}  // namespace

RemoteConfigService::RemoteConfigService(World& world)
    : world_(world), main_(world.service<MainThreadDispatcher>().poster()) {}

RemoteConfigService::~RemoteConfigService() {
  // A fetch in flight ends within its timeout.
  for (std::thread& t : workers_) {
    // The workers use this object, and destroying a std::thread that is still joinable would
    // terminate the program.
    if (t.joinable()) t.join();
  }
}

void RemoteConfigService::setEndpoint(std::string url, float timeoutSeconds) {
  url_ = std::move(url);
  // The lower bound matters because libcurl takes a timeout of 0 as no limit, which could leave
  // the destructor waiting on a stuck transfer.
  timeoutSeconds_ = std::clamp(timeoutSeconds, 0.05f, 60.0f);
}

void RemoteConfigService::checkAndFixDependencies(std::function<void(const TaskResult&, DependencyStatus)> done) {
  const DependencyStatus status = availability;
  main_.post([done = std::move(done), status] { done(TaskResult{}, status); });
}

void RemoteConfigService::setDefaults(const nlohmann::json& defaults, std::function<void(const TaskResult&)> done) {
  // Replaces the earlier defaults as a whole, without merging; anything but an object counts as no
  // defaults.
  defaults_ = defaults.is_object() ? defaults : nlohmann::json::object();
  main_.post([done = std::move(done)] { done(TaskResult{}); });
}

void RemoteConfigService::fetch(double cacheAgeSeconds, std::function<void(const TaskResult&)> done) {
  if (!app_) {
    main_.post([done = std::move(done)] { done(TaskResult{false, true, "the cloud app has not been created"}); });
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  // Only successes count towards the age. With a cache age of 3600, a success 600 seconds ago
  // answers at once and leaves info_ untouched; an age of 0 can never be undercut, so it always
  // asks.
  if (lastSuccess_ && std::chrono::duration<double>(now - *lastSuccess_).count() < cacheAgeSeconds) {
    main_.post([done = std::move(done)] { done(TaskResult{}); });
    return;
  }
  info_.lastFetchStatus = LastFetchStatus::Pending;
  ++inFlight_;
  // Runs on the main thread for both the empty address and the worker, and balances the increment
  // above exactly once per fetch.
  auto finish = [this, done = std::move(done)](Outcome outcome) {
    // While another fetch is still out, the service reports pending, as the real one does.
    --inFlight_;
    info_.lastFetchStatus = inFlight_ > 0 ? LastFetchStatus::Pending : outcome.status;
    info_.lastFetchFailureReason = outcome.reason;
    info_.fetchTime = utcNowText();
    // A failed fetch leaves earlier fetched values waiting and does not refresh the cache age.
    if (outcome.values) {
      fetched_ = std::move(outcome.values);
      lastSuccess_ = std::chrono::steady_clock::now();
    }
    // The task completes without a fault even when the download failed; callers learn the outcome
    // from info().
    done(TaskResult{});
  };
  if (url_.empty()) {
    // Nothing to ask: the answer comes on the next frame, the same in every run.
    main_.post([finish = std::move(finish)]() mutable { finish({LastFetchStatus::Failure, FetchFailureReason::Error, {}}); });
    return;
  }
  // Address and timeout are copied into the thread, so a later setEndpoint() cannot change them
  // under a running fetch.
  workers_.emplace_back([this, url = url_, timeout = timeoutSeconds_, finish = std::move(finish)]() mutable {
    Outcome outcome = fetchNow(url, timeout);
    main_.post([outcome = std::move(outcome), finish = std::move(finish)]() mutable { finish(std::move(outcome)); });
  });
}

// Runs on the worker thread, so it works from its arguments alone and touches no members. Every
// early return carries Failure with no values.
RemoteConfigService::Outcome RemoteConfigService::fetchNow(const std::string& url, float timeoutSeconds) const {
  Outcome out{LastFetchStatus::Failure, FetchFailureReason::Error, std::nullopt};
  if (url.empty()) return out;
  ensureCurlGlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) return out;
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only web addresses; a settings file must not turn the fetch into a file read.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
  // Keeps libcurl from using signals for its timeouts, which is needed when transfers run on
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "grell-remote-config/1");
  const CURLcode code = curl_easy_perform(curl);
  long http = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http);
  curl_easy_cleanup(curl);
  if (code != CURLE_OK) return out;
  if (http == 429) {
    out.reason = FetchFailureReason::Throttled;
    return out;
  }
  // A 503 is reported as Error and a 404 as Invalid; 429 was already taken as Throttled. A failed
  // transfer never gets here and keeps the initial Error.
  if (http < 200 || http >= 300) {
    out.reason = http >= 500 ? FetchFailureReason::Error : FetchFailureReason::Invalid;
    return out;
  }
  // With exceptions turned off, malformed text yields a discarded value instead of throwing out of
  // the worker thread.
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    out.reason = FetchFailureReason::Invalid;
    return out;
  }
  out.status = LastFetchStatus::Success;
  out.values = std::move(doc);
  return out;
}

// The flag tells whether fetched values were waiting, not whether any of them differ; a second
// call without a new fetch in between reports false. The new values replace the active ones
// completely and are in use before the callback runs.
void RemoteConfigService::activate(std::function<void(const TaskResult&, bool)> done) {
  const bool changed = fetched_.has_value();
  if (fetched_) {
    active_ = std::move(*fetched_);
    fetched_.reset();
  }
  main_.post([done = std::move(done), changed] { done(TaskResult{}, changed); });
}

FetchInfo RemoteConfigService::info() const { return info_; }

// The number 2 reads true but the string "2" reads false, as strings must match one of the listed
// words in any letter case. Null, arrays and objects read false.
bool RemoteConfigService::readBoolean(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0;
  if (value.is_string()) {
    std::string s = value.get<std::string>();
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s == "true" || s == "1" || s == "yes" || s == "y" || s == "on";
  }
  return false;
}

bool RemoteConfigService::getBoolean(const std::string& key) const {
  // Presence of the key decides, not its value: an active null reads false even when the default
  // is true.
  if (auto it = active_.find(key); it != active_.end()) return readBoolean(*it);
  if (auto it = defaults_.find(key); it != defaults_.end()) return readBoolean(*it);
  return false;
}

}  // namespace engine
