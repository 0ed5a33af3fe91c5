/*
 * Drives the ad network through callbacks: InitTallow starts it, the success callback creates and
 * loads the units, and their handlers ask for the next load. One instance survives scene changes,
 * and its Show methods work once the units exist. Showing a full-screen ad clears
 * KRV_AdManager::OpenApp, and a delayed call after the close sets it again. ISMRECT holds a banner
 * request that came before the banner object. Awake has to run before InitTallow, because it fills
 * in the key and unit ids.
 */
#include "game/services/KRV_TallowInit.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/BannerAd.h"
#include "engine/services/FullScreenAd.h"
#include "game/services/KRV_AdManager.h"
#include "game/services/KRV_DeploymentSettings.h"
#include "game/services/KRV_Vestrainit.h"

namespace game {

KRV_TallowInit* KRV_TallowInit::Instance = nullptr;

void KRV_TallowInit::Awake() {
  // A duplicate destroys its own game object and stops here, so the first instance keeps the
  // pointer and its ad units.
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  world().DontDestroyOnLoad(&gameObject());
  auto& deployment = world().service<KRV_DeploymentSettings>();
  deployment.ensureLoaded();
  // Values already set on the component win; the deployment fills only the empty ones.
  if (AppKey.empty()) AppKey = deployment.appKey;
  if (InterstitalAdUnitId.empty()) InterstitalAdUnitId = deployment.interstitialAdUnitId;
  if (rewardedAdUnitId.empty()) rewardedAdUnitId = deployment.rewardedAdUnitId;
  if (MrecAdUnitId.empty()) MrecAdUnitId = deployment.mrecAdUnitId;
  network().configure(deployment.adNetwork);
}

void KRV_TallowInit::OnDestroy() {
  // A duplicate being destroyed must not detach the handlers of the live instance.
  if (Instance != this) return;
  Instance = nullptr;
  // The network outlives this object in a test world; its units must not call back into it.
  engine::AdNetwork& net = network();
  net.onInitialized = {};
  net.onInitializeFailed = {};
  net.onImpressionData = {};
  if (interstitialAd) interstitialAd->clearHandlers();
  if (RewardedAd) RewardedAd->clearHandlers();
  if (mrecAd) mrecAd->clearHandlers();
}

engine::AdNetwork& KRV_TallowInit::network() { return world().service<engine::AdNetwork>(); }

// Only requests the start; the units are created later, in OnSdkInitialized. The callbacks are set
// before initialize() so that even an immediate answer finds them.
void KRV_TallowInit::InitTallow() {
  if (_isInitialized || _initRequested) {
    world().log().info("Ad network already started or starting");
    return;
  }
  // Covers the time between the request and the network's answer, when _isInitialized is still
  // false, so a second call cannot initialise twice.
  _initRequested = true;
  engine::AdNetwork& net = network();
  net.validateIntegration();
  net.onInitialized = [this](const engine::AdSdkConfiguration&) { OnSdkInitialized(); };
  net.onInitializeFailed = [this](const engine::AdError& e) { OnSdkInitializeFailed(e); };
  if (AppKey.empty()) world().log().warning("Ad network application key is empty");
  net.initialize(AppKey);
}

void KRV_TallowInit::OnSdkInitialized() {
  world().log().info("Ad network initialised, version " + engine::AdNetwork::version());
  // Has to be set before EnableAds, which turns back without it.
  _isInitialized = true;
  EnableAds();
  LoadReward();
}

void KRV_TallowInit::OnSdkInitializeFailed(const engine::AdError& error) {
  world().log().error("Ad network failed to start: " + error.message);
  _isInitialized = false;
}

// Creates the interstitial and the banner; the rewarded unit has its own method. An empty unit id
// drops only that unit and leaves its pointer null, which the Show methods test for.
void KRV_TallowInit::EnableAds() {
  if (!_isInitialized) {
    world().log().warning("EnableAds called before the ad network started");
    return;
  }
  // A second pass would create another set of units and overwrite the pointers to the first.
  if (_adsEnabled) return;
  _adsEnabled = true;
  engine::AdNetwork& net = network();
  net.onImpressionData = [this](const engine::AdInfo& info) {
    world().log().info("Ad impression: network " + info.networkName + ", placement " +
                       (info.placement.empty() ? std::string("none") : info.placement));
  };

  if (InterstitalAdUnitId.empty()) {
    world().log().warning("Interstitial ad unit id is empty; interstitials disabled");
  } else {
    interstitialAd = &net.createInterstitial(InterstitalAdUnitId);
    // Handlers are attached before load(), so a result that comes at once is not missed.
    interstitialAd->onLoaded = [this](const engine::AdInfo&) { isInterstitalReady = true; };
    interstitialAd->onLoadFailed = [this](const engine::AdError& e) { OnInterstitialLoadFailed(e); };
    interstitialAd->onDisplayed = [this](const engine::AdInfo&) { world().log().info("Interstitial displayed"); };
    interstitialAd->onClicked = [this](const engine::AdInfo&) { world().log().info("Interstitial clicked"); };
    interstitialAd->onClosed = [this](const engine::AdInfo&) { OnInterstitialClosed(); };
    interstitialAd->onInfoChanged = [this](const engine::AdInfo&) { world().log().info("Interstitial info changed"); };
    interstitialAd->load();
  }

  // With Bannerstop set at this moment no banner object is made and mrecAd stays null; _adsEnabled
  // keeps a later EnableAds call from making one.
  if (Mavo::KRV_Vestrainit::Bannerstop || MrecAdUnitId.empty()) return;
  engine::BannerConfig config;
  config.size = engine::BannerSize::MediumRectangle;
  config.position = engine::BannerPosition::BottomRight;
  // Loading alone does not put the banner on screen; ShowTallowMrec or OnMrecLoaded has to show
  // it.
  config.displayOnLoad = false;
  config.placement = kMrecPlacement;
  mrecAd = &net.createBanner(MrecAdUnitId, config);
  // Builds a handler that only logs. It keeps the pointer `what`, not a copy of the text, so pass
  // string literals.
  auto logOnly = [this](const char* what) {
    return [this, what](const engine::AdInfo&) { world().log().info(std::string("Banner ") + what); };
  };
  mrecAd->onLoaded = [this](const engine::AdInfo&) { OnMrecLoaded(); };
  mrecAd->onLoadFailed = [this](const engine::AdError&) { mrecAd->load(); };
  mrecAd->onDisplayed = logOnly("displayed");
  mrecAd->onDisplayFailed = [this](const engine::AdError& e) { world().log().info("Banner display failed: " + e.message); };
  mrecAd->onClicked = logOnly("clicked");
  mrecAd->onCollapsed = logOnly("collapsed");
  mrecAd->onLeftApplication = logOnly("left the application");
  mrecAd->onExpanded = logOnly("expanded");
  mrecAd->load();
}

// Creates the rewarded unit and starts its first load; later loads go through NNLoadReward, which
// reuses the object.
void KRV_TallowInit::LoadReward() {
  if (rewardedAdUnitId.empty()) {
    world().log().warning("Rewarded ad unit id is empty; rewarded ads disabled");
    return;
  }
  RewardedAd = &network().createRewarded(rewardedAdUnitId);
  RewardedAd->onLoaded = [this](const engine::AdInfo&) { IsRewardedAdReady = true; };
  RewardedAd->onLoadFailed = [this](const engine::AdError& e) { OnRewardedLoadFailed(e); };
  RewardedAd->onDisplayed = [this](const engine::AdInfo&) { world().log().info("Rewarded ad displayed"); };
  // The reward is granted on close, whether or not the ad played to the end.
  RewardedAd->onRewarded = [](const engine::AdReward&, const engine::AdInfo&) {};
  RewardedAd->onClosed = [this](const engine::AdInfo&) { OnRewardedClosed(); };
  RewardedAd->onClicked = [this](const engine::AdInfo&) { world().log().info("Rewarded ad clicked"); };
  RewardedAd->onInfoChanged = [this](const engine::AdInfo&) { world().log().info("Rewarded ad info changed"); };
  RewardedAd->load();
}

void KRV_TallowInit::OnInterstitialLoadFailed(const engine::AdError& error) {
  isInterstitalReady = false;
  interstitialAd->load();
}

void KRV_TallowInit::OnInterstitialClosed() {
  // OpenApp was cleared when the ad was shown, and this delayed call is what sets it again.
  Invoke("Openad", kOpenAppDelay, [this] { Openad(); });
  interstitialAd->load();
}

void KRV_TallowInit::OnRewardedLoadFailed(const engine::AdError& error) {
  IsRewardedAdReady = false;
  Invoke("NNLoadReward", kRewardReloadDelay, [this] { NNLoadReward(); });
}

// Hands the result to the ad manager first, then schedules the rest: for a close at 10 s, the next
// load is asked for at 12.5 s and OpenApp is set at 13 s.
void KRV_TallowInit::OnRewardedClosed() {
  if (Mavo::KRV_AdManager::instance) Mavo::KRV_AdManager::instance->HandleShowResult();
  Invoke("Openad", kOpenAppDelay, [this] { Openad(); });
  Invoke("NNLoadReward", kRewardReloadDelay, [this] { NNLoadReward(); });
}

void KRV_TallowInit::NNLoadReward() {
  if (RewardedAd) RewardedAd->load();
}

void KRV_TallowInit::Openad() { Mavo::KRV_AdManager::OpenApp = true; }

void KRV_TallowInit::ShowTallowInterstitial() {
  if (!interstitialAd) {
    world().log().warning("No interstitial ad object");
    return;
  }
  // Readiness is asked of the ad object itself, not of isInterstitalReady.
  if (interstitialAd->isReady()) {
    // Cleared only when an ad is really about to show: it is the close handler that sets the flag
    // again, and without a shown ad no close would follow.
    Mavo::KRV_AdManager::OpenApp = false;
    interstitialAd->show();
  } else {
    world().log().info("Interstitial ad not ready");
  }
}

void KRV_TallowInit::ShowTallowReward() {
  if (!RewardedAd) {
    world().log().warning("No rewarded ad object");
    return;
  }
  if (RewardedAd->isReady()) {
    Mavo::KRV_AdManager::OpenApp = false;
    RewardedAd->show();
  } else {
    world().log().info("Rewarded ad not ready");
  }
}

// Acts only while ISMRECT is 0. Without a banner object the request is stored as 2 for
// OnMrecLoaded, and further calls return early until that request is served or withdrawn.
void KRV_TallowInit::ShowTallowMrec() {
  if (Mavo::KRV_Vestrainit::Bannerstop || _isTallowinMrecShowing || Mavo::KRV_AdManager::ISMRECT != 0) return;
  if (mrecAd) {
    mrecAd->show();
    _isTallowinMrecShowing = true;
  } else {
    world().log().warning("Banner requested before the banner object exists");
    Mavo::KRV_AdManager::ISMRECT = 2;
  }
}

// Undoes a shown banner or a waiting request. For example, a show before the banner exists sets
// ISMRECT to 2, a hide puts it back to 0, and the banner then loads without appearing.
void KRV_TallowInit::HideTallowMrec() {
  if (Mavo::KRV_Vestrainit::Bannerstop) return;
  // A hide before the banner arrived withdraws the pending request.
  if (!_isTallowinMrecShowing && Mavo::KRV_AdManager::ISMRECT == 2) Mavo::KRV_AdManager::ISMRECT = 0;
  if (!_isTallowinMrecShowing) return;
  if (mrecAd) {
    mrecAd->hide();
    _isTallowinMrecShowing = false;
    Mavo::KRV_AdManager::ISMRECT = 0;
  } else {
    world().log().warning("No banner object to hide");
  }
}

// With ISMRECT at 0 a finished load shows nothing, so a banner the game has hidden stays hidden.
void KRV_TallowInit::OnMrecLoaded() {
  // A request made before the banner existed is taken up (1) and served now;
  // the marker is back at 0 once the banner shows, so later show and hide
  // requests work as usual.
  if (Mavo::KRV_AdManager::ISMRECT != 2) return;
  Mavo::KRV_AdManager::ISMRECT = 1;
  if (!Mavo::KRV_Vestrainit::Bannerstop && !_isTallowinMrecShowing) {
    mrecAd->show();
    _isTallowinMrecShowing = true;
  }
  // Reached even when the banner was not shown, so a request refused by Bannerstop is dropped
  // instead of blocking later ones.
  Mavo::KRV_AdManager::ISMRECT = 0;
}

}  // namespace game
