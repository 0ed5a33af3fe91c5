#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/WorldService.h"
#include "engine/services/AdNetworkSettings.h"
#include "engine/services/AdTypes.h"

namespace engine {

class BannerAd;
class FullScreenAd;
class GameObject;
class World;

// The ad-mediation network as the game sees it: started with an application
// key, it hands out interstitial, rewarded and banner units by ad-unit id.
// This build serves house ads of its own (panels drawn by the game's UI);
// fill, failures and delays come from AdNetworkSettings. Every notification
// is delivered on the main thread, from the frame loop.
class AdNetwork : public WorldService {
 public:
  explicit AdNetwork(World& world);
  ~AdNetwork() override;

  void configure(const AdNetworkSettings& settings) { settings_ = settings; }
  const AdNetworkSettings& settings() const { return settings_; }

  std::function<void(const AdSdkConfiguration&)> onInitialized;
  std::function<void(const AdError&)> onInitializeFailed;
  AdInfoHandler onImpressionData;

  /// Starts the network; answers through onInitialized or onInitializeFailed.
  void initialize(const std::string& appKey, const std::string& userId = {});
  bool isInitialized() const { return initialized_; }
  /// Reports the integration's state in the log (never the key or the ids).
  void validateIntegration();
  static std::string version();

  /// Units live as long as the network; a second request for the same id returns the same unit.
  FullScreenAd& createInterstitial(const std::string& adUnitId);
  FullScreenAd& createRewarded(const std::string& adUnitId);
  BannerAd& createBanner(const std::string& adUnitId, const BannerConfig& config);
  BannerAd* findBanner(const std::string& adUnitId) const;
  /// The units created so far (inspection and tests).
  const std::vector<std::unique_ptr<FullScreenAd>>& fullScreenAds() const { return fullScreen_; }
  const std::vector<std::unique_ptr<BannerAd>>& banners() const { return banners_; }

  void tick(FrameStage stage) override;

  World& world() { return world_; }
  /// A panel parent that survives scene loads.
  GameObject& panelRoot();

 private:
  FullScreenAd& createFullScreen(AdFormat format, const std::string& adUnitId);

  World& world_;
  AdNetworkSettings settings_;
  bool initializing_ = false;
  float initLeft_ = 0;
  bool initKeyPresent_ = false;
  bool initialized_ = false;
  std::vector<std::unique_ptr<FullScreenAd>> fullScreen_;
  std::vector<std::unique_ptr<BannerAd>> banners_;
  Ref<GameObject> panelRoot_;
};

}  // namespace engine
