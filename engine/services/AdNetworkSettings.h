#pragma once

#include <nlohmann/json.hpp>

namespace engine {

// How the house-ad network behaves for one format. Tests and the deployment
// settings file use these to make loads fail, come slowly or never fill.
struct AdFormatBehaviour {
  /// A load finds an ad (after its failures below are used up).
  bool fill = true;
  /// The first loads that fail before any fills. [Limits: >= 0]
  int failFirstLoads = 0;
  /// Time from a load request to its answer. [Units: s, unscaled] [Limits: >= 0]
  float loadSeconds = 1.0f;
  /// How long a full-screen house ad stays up (the rewarded one grants its reward at the end). [Units: s, unscaled]
  float showSeconds = 5.0f;
};

struct AdNetworkSettings {
  /// Time the network takes to start. [Units: s, unscaled] [Limits: >= 0]
  float initSeconds = 0.5f;
  /// A start with a non-empty application key succeeds.
  bool initSucceeds = true;
  AdFormatBehaviour interstitial{true, 0, 1.0f, 4.0f};
  AdFormatBehaviour rewarded{true, 0, 1.0f, 6.0f};
  AdFormatBehaviour banner{true, 0, 1.0f, 0.0f};

  /// Reads the keys present in `j`; the others keep their values.
  static AdNetworkSettings fromJson(const nlohmann::json& j, AdNetworkSettings base);
};

}  // namespace engine
