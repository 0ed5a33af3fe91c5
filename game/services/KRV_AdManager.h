#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Mavo {

// The ad facade the rest of the game calls: interstitials, the large banner
// and rewarded ads with their reward types. Full-screen ads get a one-second
// lead-in behind the loading overlay; the integration (KRV_TallowInit) does
// the network's part and calls HandleShowResult when a rewarded ad closes.
class KRV_AdManager : public engine::Component {
 public:
  static KRV_AdManager* instance;
  /// App-open permission: false from a full-screen show until 3 s after it closes.
  static bool OpenApp;
  /// Medium-rectangle request: 0 none pending, 2 asked for before the banner existed, 1 taken up on load.
  static int ISMRECT;
  /// Lead-in with the loading overlay before a full-screen ad. [Units: s]
  static constexpr float kLeadInSeconds = 1.0f;
  /// From the plug-in's answer to the network's start. [Units: s]
  static constexpr float kNetworkStartDelay = 3.0f;

  const char* typeName() const override { return "KRV_AdManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void AllAdnetworkLoad();
  void DelayADINIT();
  void ShowInterstitial();
  void ShowInterstitialInGame();
  void FinalInterstitialAdsShow();
  void ShowBigBanner();
  void ShowDelayBigBanner();
  void HideBigBanner();
  /// "Revive" or "ExtraDay"; the reward is granted when the ad closes.
  void ShowRewardAd(const std::string& rt);
  void FinalShowRewardAd();
  /// Grants the reward of the type stored when the ad closed; other types grant nothing.
  void HandleShowResult();
  /// The app came back to the foreground (true) or went to the background (false).
  void OnApplicationPause(bool paused);

  /// Full-screen overlay shown during the lead-in (optional).
  engine::Ref<engine::GameObject> loadingAds;
  /// Reward type of the rewarded ad in progress; empty after an interstitial request.
  std::string _rewardType;

 private:
  int focusListener_ = 0;
};

}  // namespace Mavo
