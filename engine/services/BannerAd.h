#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/services/AdLoadTimer.h"
#include "engine/services/AdTypes.h"

namespace engine {

class AdNetwork;
class GameObject;

// A banner unit of the house-ad network: a small panel in a screen corner,
// shown and hidden by the caller once it has loaded.
class BannerAd {
 public:
  BannerAd(AdNetwork& network, std::string adUnitId, BannerConfig config);
  ~BannerAd();
  BannerAd(const BannerAd&) = delete;
  BannerAd& operator=(const BannerAd&) = delete;

  const std::string& adUnitId() const { return adUnitId_; }
  const BannerConfig& config() const { return config_; }

  void load();
  bool isLoaded() const { return loaded_; }
  void show();
  void hide();
  /// The panel is on screen.
  bool isVisible() const;
  void click();

  AdInfoHandler onLoaded;
  AdErrorHandler onLoadFailed;
  AdInfoHandler onDisplayed;
  AdErrorHandler onDisplayFailed;
  AdInfoHandler onClicked;
  AdInfoHandler onCollapsed;
  AdInfoHandler onLeftApplication;
  AdInfoHandler onExpanded;

  void clearHandlers();
  void advance(float seconds);

 private:
  AdInfo info() const;
  void finishLoad();
  void buildPanel();

  AdNetwork& network_;
  std::string adUnitId_;
  BannerConfig config_;
  AdLoadTimer loader_;
  bool loaded_ = false;
  bool wantShown_ = false;
  Ref<GameObject> panel_;
};

}  // namespace engine
