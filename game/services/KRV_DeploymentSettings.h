#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/WorldService.h"
#include "engine/services/AdNetworkSettings.h"

namespace engine {
class World;
}

namespace game {

// The values of one deployment of the game: the ad network's application key
// and ad-unit ids, the cloud project's identity, the service addresses and the
// privacy-policy page. They live in a settings file (by default the content
// folder's settings/deployment.json), never in code, and none is ever logged.
class KRV_DeploymentSettings : public engine::WorldService {
 public:
  explicit KRV_DeploymentSettings(engine::World& world) : world_(world) {}

  static constexpr const char* kDefaultFile = "settings/deployment.json";

  /// Reads `file`; a missing or broken file leaves every value empty (no ads, no remote values) and logs why.
  bool load(const std::filesystem::path& file);
  /// Loads the default file the first time any value is asked for.
  void ensureLoaded();
  /// Sets values from a parsed document (tests).
  void apply(const nlohmann::json& doc);

  std::string appKey;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string mrecAdUnitId;
  std::string appId;
  std::string apiKey;
  std::string projectId;
  std::string remoteConfigUrl;
  /// [Units: s] [Limits: > 0]
  float remoteConfigTimeoutSeconds = 5.0f;
  std::string analyticsCollectorUrl;
  std::string privacyPolicyUrl;
  /// How the house-ad network behaves in this deployment.
  engine::AdNetworkSettings adNetwork;

 private:
  engine::World& world_;
  bool loaded_ = false;
};

}  // namespace game
