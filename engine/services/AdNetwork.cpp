/*
 * Runs a simulated ad network from the frame loop: starting it only arms a countdown, and tick
 * later reports success or failure through the callbacks. Units are created on first request,
 * owned here for the network's lifetime and advanced once a frame with unscaled time. Their panels
 * hang under one shared canvas that is built when first needed.
 */
#include "engine/services/AdNetwork.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/BannerAd.h"
#include "engine/services/FullScreenAd.h"
#include "engine/ui/Canvas.h"

namespace engine {

const char* adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
  }
  return "?";
}

namespace {
// Above every canvas of the game, the transition's black fade included.
constexpr int kPanelSortingOrder = 1000;
}  // namespace

AdNetwork::AdNetwork(World& world) : world_(world) {}

// Defined here because destroying the unit vectors needs the complete FullScreenAd and BannerAd
// types, which the header only declares.
AdNetwork::~AdNetwork() = default;

std::string AdNetwork::version() { return "house-ads 1.0"; }

void AdNetwork::initialize(const std::string& appKey, const std::string& userId) {
  // A failed start leaves both flags false, so initialize may then be called again.
  if (initialized_ || initializing_) return;
  initializing_ = true;
  initKeyPresent_ = !appKey.empty();
  initLeft_ = settings_.initSeconds;
}

void AdNetwork::validateIntegration() {
  world_.log().info(std::string("Ad network integration: ") + version() + ", house ads, no native SDK");
}

// Format and id together form the key, so one id can name both an interstitial and a rewarded
// unit. Returned references survive growth of the vector because each unit is held by pointer.
FullScreenAd& AdNetwork::createFullScreen(AdFormat format, const std::string& adUnitId) {
  for (auto& ad : fullScreen_) {
    if (ad->format() == format && ad->adUnitId() == adUnitId) return *ad;
  }
  fullScreen_.push_back(std::make_unique<FullScreenAd>(*this, format, adUnitId));
  return *fullScreen_.back();
}

FullScreenAd& AdNetwork::createInterstitial(const std::string& adUnitId) {
  return createFullScreen(AdFormat::Interstitial, adUnitId);
}

FullScreenAd& AdNetwork::createRewarded(const std::string& adUnitId) {
  return createFullScreen(AdFormat::Rewarded, adUnitId);
}

BannerAd& AdNetwork::createBanner(const std::string& adUnitId, const BannerConfig& config) {
  // An existing banner keeps its first configuration; the config passed now is ignored.
  if (BannerAd* existing = findBanner(adUnitId)) return *existing;
  banners_.push_back(std::make_unique<BannerAd>(*this, adUnitId, config));
  return *banners_.back();
}

BannerAd* AdNetwork::findBanner(const std::string& adUnitId) const {
  for (auto& b : banners_) {
    if (b->adUnitId() == adUnitId) return b.get();
  }
  return nullptr;
}

GameObject& AdNetwork::panelRoot() {
  if (panelRoot_) return *panelRoot_;
  GameObject* root = world_.CreateObject("HouseAds");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kPanelSortingOrder;
  canvas->referenceResolution = {1280, 720};
  canvas->matchWidthOrHeight = 0.5f;
  world_.DontDestroyOnLoad(root);
  panelRoot_ = Ref<GameObject>(root);
  return *root;
}

void AdNetwork::tick(FrameStage stage) {
  // Other stages must not count, or time would be subtracted more than once a frame.
  if (stage != FrameStage::FrameStart) return;
  const float dt = world_.time().unscaledDeltaTime();
  if (initializing_) {
    initLeft_ -= dt;
    if (initLeft_ <= 0) {
      // Cleared before any handler runs, so a failure handler can call initialize again.
      initializing_ = false;
      if (initKeyPresent_ && settings_.initSucceeds) {
        initialized_ = true;
        if (onInitialized) onInitialized(AdSdkConfiguration{});
      } else if (onInitializeFailed) {
        // An empty key takes precedence: it gives code 2 even when initSucceeds is false.
        onInitializeFailed({initKeyPresent_ ? 1 : 2, initKeyPresent_ ? "Network start failed" : "No application key"});
      }
    }
  }
  // Indexes: a handler may create a unit while we walk.
  for (size_t i = 0; i < fullScreen_.size(); ++i) fullScreen_[i]->advance(dt);
  for (size_t i = 0; i < banners_.size(); ++i) banners_[i]->advance(dt);
}

}  // namespace engine
