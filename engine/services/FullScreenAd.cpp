/*
 * Drives one full-screen ad through loading, ready, showing and closed, with ready_ and showing_
 * holding the state. advance() steps both the load timer and the time left on screen, so without
 * it no load completes and no ad ends by itself. Each successful show() uses up the loaded ad and
 * builds a new panel, which close() destroys; another show then needs another load().
 */
#include "engine/services/FullScreenAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/HousePanel.h"

namespace engine {

namespace {
constexpr int kNoFill = 204;
constexpr int kNotReady = -24;

const AdFormatBehaviour& behaviour(const AdNetwork& network, AdFormat format) {
  return format == AdFormat::Rewarded ? network.settings().rewarded : network.settings().interstitial;
}
}  // namespace

FullScreenAd::FullScreenAd(AdNetwork& network, AdFormat format, std::string adUnitId)
    : network_(network), format_(format), adUnitId_(std::move(adUnitId)) {}

FullScreenAd::~FullScreenAd() {
  if (panel_) network_.world().Destroy(panel_.get());
}

// The placement is that of the latest successful show(), so it is empty in an onLoaded that comes
// before the first one.
AdInfo FullScreenAd::info() const {
  AdInfo i;
  i.adUnitId = adUnitId_;
  i.placement = placement_;
  i.revenue = format_ == AdFormat::Rewarded ? 0.01 : 0.005;
  return i;
}

void FullScreenAd::clearHandlers() {
  onLoaded = {};
  onLoadFailed = {};
  onDisplayed = {};
  onDisplayFailed = {};
  onClicked = {};
  onClosed = {};
  onInfoChanged = {};
  onRewarded = {};
}

void FullScreenAd::load() {
  // A load while one is under way or an ad is waiting changes nothing, as with the real network.
  if (ready_ || showing_) return;
  loader_.start(behaviour(network_, format_));
}

void FullScreenAd::finishLoad() {
  if (!loader_.fills(behaviour(network_, format_))) {
    if (onLoadFailed) onLoadFailed({kNoFill, "No fill"});
    return;
  }
  ready_ = true;
  if (onLoaded) onLoaded(info());
}

void FullScreenAd::show(const std::string& placement) {
  if (!ready_ || showing_) {
    if (onDisplayFailed) onDisplayFailed({kNotReady, "Ad not ready"});
    return;
  }
  placement_ = placement;
  ready_ = false;
  showing_ = true;
  // Copied when the ad opens, so later changes to the settings do not alter a running ad.
  showLeft_ = behaviour(network_, format_).showSeconds;
  buildPanel();
  if (onDisplayed) onDisplayed(info());
  if (network_.onImpressionData) network_.onImpressionData(info());
}

void FullScreenAd::buildPanel() {
  const bool rewarded = format_ == AdFormat::Rewarded;
  // Anchors from {0, 0} to {1, 1} with zero size stretch the panel over its whole parent; the zero
  // width also selects the large font in HousePanel::Build.
  HousePanel panel = HousePanel::Build(network_.panelRoot(), rewarded ? "HouseRewarded" : "HouseInterstitial", {0, 0},
                                       {1, 1}, {0.5f, 0.5f}, {0, 0}, "GRELL",
                                       rewarded ? "Watch to the end to earn your reward" : "Five days. One school. No way out?");
  panel.onClick([this] { click(); });
  if (rewarded) panel.addCloseButton([this] { closeEarly(); });
  panel_ = Ref<GameObject>(panel.root);
}

void FullScreenAd::click() {
  if (showing_ && onClicked) onClicked(info());
}

void FullScreenAd::closeEarly() {
  if (showing_) close(false);
}

// State and panel are cleared before any handler runs, so onClosed may call load() at once without
// being turned away by showing_. The reward is reported before the close, and only for a rewarded
// ad that ran out its time; closeEarly() passes false and gets onClosed alone.
void FullScreenAd::close(bool completed) {
  showing_ = false;
  if (panel_) network_.world().Destroy(panel_.get());
  panel_ = {};
  if (completed && format_ == AdFormat::Rewarded && onRewarded) onRewarded(AdReward{}, info());
  if (onClosed) onClosed(info());
}

void FullScreenAd::advance(float seconds) {
  if (loader_.advance(seconds)) finishLoad();
  // An ad shown from within onLoaded is already showing here and loses this step too: with 5
  // seconds to show and a 0.5 second step, 4.5 remain.
  if (showing_) {
    showLeft_ -= seconds;
    if (showLeft_ <= 0) close(true);
  }
}

}  // namespace engine
