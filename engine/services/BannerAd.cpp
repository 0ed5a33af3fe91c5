/*
 * Runs one banner unit from load request to clicks. A load starts a timer that advance() steps;
 * when it runs out, the fill check either reports an error or builds the panel once and keeps it
 * for later loads. show() and hide() record the caller's wish even before anything has loaded, and
 * the end of a load reads that wish to decide whether the panel appears.
 */
#include "engine/services/BannerAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/HousePanel.h"

namespace engine {

namespace {
constexpr int kNoFill = 204;

Vec2 sizeOf(BannerSize size) {
  switch (size) {
    case BannerSize::Banner: return {320, 50};
    case BannerSize::Leader: return {728, 90};
    case BannerSize::MediumRectangle: return {300, 250};
  }
  return {300, 250};
}

// Anchors are fractions of the parent with y pointing up, so TopRight is {1, 1} and BottomCenter
// {0.5, 0}. buildPanel() passes the same point as pivot, which keeps a 320 by 50 banner inside its
// edge instead of straddling it.
Vec2 anchorOf(BannerPosition position) {
  switch (position) {
    case BannerPosition::TopLeft: return {0, 1};
    case BannerPosition::TopCenter: return {0.5f, 1};
    case BannerPosition::TopRight: return {1, 1};
    case BannerPosition::Centered: return {0.5f, 0.5f};
    case BannerPosition::BottomLeft: return {0, 0};
    case BannerPosition::BottomCenter: return {0.5f, 0};
    case BannerPosition::BottomRight: return {1, 0};
  }
  return {1, 0};
}
}  // namespace

BannerAd::BannerAd(AdNetwork& network, std::string adUnitId, BannerConfig config)
    : network_(network), adUnitId_(std::move(adUnitId)), config_(std::move(config)) {}

// The panel's click listener captures this, so the panel has to go together with the banner.
BannerAd::~BannerAd() {
  if (panel_) network_.world().Destroy(panel_.get());
}

AdInfo BannerAd::info() const {
  AdInfo i;
  i.adUnitId = adUnitId_;
  i.placement = config_.placement;
  return i;
}

void BannerAd::clearHandlers() {
  onLoaded = {};
  onLoadFailed = {};
  onDisplayed = {};
  onDisplayFailed = {};
  onClicked = {};
  onCollapsed = {};
  onLeftApplication = {};
  onExpanded = {};
}

void BannerAd::load() { loader_.start(network_.settings().banner); }

void BannerAd::finishLoad() {
  if (!loader_.fills(network_.settings().banner)) {
    if (onLoadFailed) onLoadFailed({kNoFill, "No fill"});
    return;
  }
  loaded_ = true;
  if (!panel_) buildPanel();
  panel_->SetActive(wantShown_ || config_.displayOnLoad);
  if (onLoaded) onLoaded(info());
  // Checked after onLoaded has run, so a handler that hides the banner there also suppresses
  // onDisplayed.
  if (panel_->activeSelf() && onDisplayed) onDisplayed(info());
}

void BannerAd::buildPanel() {
  const Vec2 anchor = anchorOf(config_.position);
  HousePanel panel = HousePanel::Build(network_.panelRoot(), "HouseBanner", anchor, anchor, anchor, sizeOf(config_.size),
                                       "GRELL", "Tell a friend about the school");
  panel.onClick([this] { click(); });
  // Starts hidden; finishLoad() alone decides whether a fresh panel appears.
  panel.root->SetActive(false);
  panel_ = Ref<GameObject>(panel.root);
}

void BannerAd::show() {
  wantShown_ = true;
  if (!loaded_ || !panel_) return;
  // A repeated show() of an active panel reports no second display.
  if (!panel_->activeSelf()) {
    panel_->SetActive(true);
    if (onDisplayed) onDisplayed(info());
  }
}

void BannerAd::hide() {
  wantShown_ = false;
  if (panel_) panel_->SetActive(false);
}

bool BannerAd::isVisible() const { return panel_ && panel_->activeInHierarchy(); }

void BannerAd::click() {
  if (!isVisible()) return;
  if (onClicked) onClicked(info());
}

void BannerAd::advance(float seconds) {
  if (loader_.advance(seconds)) finishLoad();
}

}  // namespace engine
