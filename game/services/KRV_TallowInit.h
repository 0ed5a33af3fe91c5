#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class AdNetwork;
class BannerAd;
class FullScreenAd;
struct AdError;
struct AdInfo;
}  // namespace engine

namespace game {

// The integration with the ad network: its start, one interstitial, one
// rewarded and one medium-rectangle banner unit, their notifications and
// their reload rules. The key and unit ids come from the deployment settings
// and never appear in a log line or an inspection.
class KRV_TallowInit : public engine::Component {
 public:
  static KRV_TallowInit* Instance;
  /// After a full-screen ad closes, before the app-open ad may show again. [Units: s]
  static constexpr float kOpenAppDelay = 3.0f;
  /// After a rewarded ad closes or fails to load, before the next load. [Units: s]
  static constexpr float kRewardReloadDelay = 2.5f;
  static constexpr const char* kMrecPlacement = "mrecPlacement";

  const char* typeName() const override { return "KRV_TallowInit"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  void InitTallow();
  void EnableAds();
  void LoadReward();
  void ShowTallowInterstitial();
  void ShowTallowMrec();
  void HideTallowMrec();
  void ShowTallowReward();
  void NNLoadReward();
  void Openad();
  bool IsInitialized() const { return _isInitialized; }

  engine::FullScreenAd* interstitialAd = nullptr;
  engine::FullScreenAd* RewardedAd = nullptr;
  engine::BannerAd* mrecAd = nullptr;

  std::string AppKey;
  std::string InterstitalAdUnitId;
  std::string rewardedAdUnitId;
  std::string MrecAdUnitId;

  bool _initRequested = false;
  bool _isInitialized = false;
  bool _adsEnabled = false;
  bool _isTallowinMrecShowing = false;
  bool isInterstitalReady = false;
  bool IsRewardedAdReady = false;

 private:
  engine::AdNetwork& network();
  void OnSdkInitialized();
  void OnSdkInitializeFailed(const engine::AdError& error);
  void OnInterstitialLoadFailed(const engine::AdError& error);
  void OnInterstitialClosed();
  void OnRewardedLoadFailed(const engine::AdError& error);
  void OnRewardedClosed();
  void OnMrecLoaded();
};

}  // namespace game
