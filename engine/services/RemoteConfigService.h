#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/WorldService.h"
#include "engine/services/RemoteConfigTypes.h"

namespace engine {

class World;

// The cloud app and its remote-configuration service. Values come as one JSON
// object from an HTTP(S) address of the deployment, fetched with libcurl on a
// worker thread under a timeout; every completion is handed to the main
// thread. A fetch is kept apart from the values in use until activated.
class RemoteConfigService : public WorldService {
 public:
  explicit RemoteConfigService(World& world);
  ~RemoteConfigService() override;

  /// Where the values are fetched from (empty: nowhere, every fetch fails) and how long a fetch may take.
  void setEndpoint(std::string url, float timeoutSeconds);
  const std::string& endpoint() const { return url_; }
  float timeoutSeconds() const { return timeoutSeconds_; }

  /// What the dependency check reports; desktop builds have everything they need.
  DependencyStatus availability = DependencyStatus::Available;
  void checkAndFixDependencies(std::function<void(const TaskResult&, DependencyStatus)> done);
  bool hasDefaultApp() const { return app_.has_value(); }
  void createDefaultApp(const CloudAppOptions& options) { app_ = options; }

  void setDefaults(const nlohmann::json& defaults, std::function<void(const TaskResult&)> done);
  /// Fetches unless a fetch younger than `cacheAgeSeconds` succeeded (0: always asks the server).
  void fetch(double cacheAgeSeconds, std::function<void(const TaskResult&)> done);
  /// Makes the last fetched values the ones in use; the flag says whether anything was waiting.
  void activate(std::function<void(const TaskResult&, bool)> done);
  FetchInfo info() const;
  /// Fetches started and not yet completed on the main thread.
  int fetchesInFlight() const { return inFlight_; }
  /// The value in use (or its default) read as a boolean; absent reads false.
  bool getBoolean(const std::string& key) const;

 private:
  struct Outcome {
    LastFetchStatus status;
    FetchFailureReason reason;
    std::optional<nlohmann::json> values;
  };
  Outcome fetchNow(const std::string& url, float timeoutSeconds) const;
  static bool readBoolean(const nlohmann::json& value);

  World& world_;
  MainThreadDispatcher::Poster main_;
  std::string url_;
  float timeoutSeconds_ = 5.0f;
  std::optional<CloudAppOptions> app_;
  nlohmann::json defaults_ = nlohmann::json::object();
  nlohmann::json active_ = nlohmann::json::object();
  std::optional<nlohmann::json> fetched_;
  FetchInfo info_;
  int inFlight_ = 0;
  std::optional<std::chrono::steady_clock::time_point> lastSuccess_;
  std::vector<std::thread> workers_;
};

}  // namespace engine
