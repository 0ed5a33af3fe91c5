#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/services/AdLoadTimer.h"
#include "engine/services/AdNetworkSettings.h"
#include "engine/services/AdTypes.h"

namespace engine {

class AdNetwork;
class GameObject;

// One interstitial or rewarded ad unit of the house-ad network. Loading takes
// time and may fail; a shown ad is a full-screen panel over the game. The
// interstitial closes itself; the rewarded one can be closed early with its
// button and grants its reward only when it has played to the end.
class FullScreenAd {
 public:
  FullScreenAd(AdNetwork& network, AdFormat format, std::string adUnitId);
  ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdFormat format() const { return format_; }
  const std::string& adUnitId() const { return adUnitId_; }

  void load();
  bool isReady() const { return ready_; }
  /// Nothing happens unless an ad is ready; a failed show is reported through onDisplayFailed.
  void show(const std::string& placement = {});
  bool isShowing() const { return showing_; }
  /// The panel's close button: closes early (a rewarded ad then grants nothing by itself).
  void closeEarly();
  /// The panel's body: a click through to the advertiser.
  void click();

  AdInfoHandler onLoaded;
  AdErrorHandler onLoadFailed;
  AdInfoHandler onDisplayed;
  AdErrorHandler onDisplayFailed;
  AdInfoHandler onClicked;
  AdInfoHandler onClosed;
  AdInfoHandler onInfoChanged;
  std::function<void(const AdReward&, const AdInfo&)> onRewarded;

  /// Drops every handler; for owners that go away before the network does.
  void clearHandlers();

  /// Frame step of the network. [Units: s, unscaled]
  void advance(float seconds);

 private:
  AdInfo info() const;
  void finishLoad();
  void close(bool completed);
  void buildPanel();

  AdNetwork& network_;
  AdFormat format_;
  std::string adUnitId_;
  std::string placement_;
  AdLoadTimer loader_;
  bool ready_ = false;
  bool showing_ = false;
  float showLeft_ = 0;
  Ref<GameObject> panel_;
};

}  // namespace engine
