#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Mavo {

// The ad facade the rest of the game calls. This build has no ad network:
// a rewarded request is served by a local stand-in that either "shows" an ad
// for a while and closes it, or has none ready, as a script or test chooses.
class KRV_AdManager : public engine::Component {
 public:
  static KRV_AdManager* instance;
  /// Lead-in with the loading overlay before a full-screen ad. [Units: s]
  static constexpr float kLeadInSeconds = 1.0f;

  const char* typeName() const override { return "KRV_AdManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  /// "Revive" or "ExtraDay"; the reward is granted when the ad closes.
  void ShowRewardAd(const std::string& rt);
  void FinalShowRewardAd();
  /// Grants the reward of the type stored when the ad closed; other types grant nothing.
  void HandleShowResult();

  /// Full-screen overlay shown during the lead-in (optional).
  engine::Ref<engine::GameObject> loadingAds;
  /// Reward type of the rewarded ad in progress.
  std::string _rewardType;

  /// Stand-in network: a rewarded ad is ready when asked for.
  bool rewardedAdReady = true;
  /// Stand-in network: how long a rewarded ad plays before it closes. [Units: s] [Limits: >= 0]
  float rewardedAdSeconds = 5.0f;
};

}  // namespace Mavo
