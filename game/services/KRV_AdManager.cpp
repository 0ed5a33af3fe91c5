/*
 * Puts a delay before the full-screen ads that the game requests and then forwards them to
 * KRV_TallowInit; with no such instance the forwarding does nothing. Awake must settle which
 * manager is the single one before OnEnable, as only that one subscribes to focus changes.
 * ShowRewardAd leaves the reward type in _rewardType, where HandleShowResult finds it after the
 * ad.
 */
#include "game/services/KRV_AdManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "game/core/KRV_GameUIController.h"
#include "game/services/KRV_TallowInit.h"

namespace Mavo {

KRV_AdManager* KRV_AdManager::instance = nullptr;
bool KRV_AdManager::OpenApp = true;
int KRV_AdManager::ISMRECT = 0;

void KRV_AdManager::Awake() {
  if (instance && instance != this) {
    // A duplicate, such as one from a scene loaded again, removes itself before it can reset the
    // shared flags.
    world().Destroy(&gameObject());
    return;
  }
  instance = this;
  OpenApp = true;
  ISMRECT = 0;
  world().DontDestroyOnLoad(&gameObject());
}

void KRV_AdManager::OnEnable() {
  // A duplicate must not subscribe, or a single return to the foreground would be handled twice.
  if (instance != this) return;
  focusListener_ = world().service<engine::Application>().AddFocusListener(
      [this](bool foreground) { OnApplicationPause(!foreground); });
}

void KRV_AdManager::OnDisable() {
  // Zero stands for no subscription, so a duplicate that never subscribed skips the removal.
  if (focusListener_) world().service<engine::Application>().RemoveFocusListener(focusListener_);
  focusListener_ = 0;
}

void KRV_AdManager::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  OpenApp = true;
  ISMRECT = 0;
}

void KRV_AdManager::AllAdnetworkLoad() { Invoke("DelayADINIT", kNetworkStartDelay, [this] { DelayADINIT(); }); }

void KRV_AdManager::DelayADINIT() {
  if (game::KRV_TallowInit::Instance) game::KRV_TallowInit::Instance->InitTallow();
}

void KRV_AdManager::ShowInterstitial() {
  // Drops the type of an earlier rewarded request, so that HandleShowResult cannot grant it after
  // an interstitial.
  _rewardType.clear();
  if (loadingAds) loadingAds->SetActive(true);
  Invoke("FinalInterstitialAdsShow", kLeadInSeconds, [this] { FinalInterstitialAdsShow(); });
}

void KRV_AdManager::ShowInterstitialInGame() { ShowInterstitial(); }

void KRV_AdManager::FinalInterstitialAdsShow() {
  if (loadingAds) loadingAds->SetActive(false);
  if (game::KRV_TallowInit::Instance) game::KRV_TallowInit::Instance->ShowTallowInterstitial();
}

void KRV_AdManager::ShowBigBanner() {
  // A visible overlay means that a full-screen ad is in its lead-in, so the banner waits before it
  // is shown.
  if (loadingAds && loadingAds->activeInHierarchy()) {
    Invoke("ShowDelayBigBanner", kLeadInSeconds, [this] { ShowDelayBigBanner(); });
  } else {
    ShowDelayBigBanner();
  }
}

void KRV_AdManager::ShowDelayBigBanner() {
  if (game::KRV_TallowInit::Instance) game::KRV_TallowInit::Instance->ShowTallowMrec();
}

void KRV_AdManager::HideBigBanner() {
  if (game::KRV_TallowInit::Instance) game::KRV_TallowInit::Instance->HideTallowMrec();
}

void KRV_AdManager::ShowRewardAd(const std::string& rt) {
  // An offer panel may sit under a paused clock; the ad flow needs it running.
  world().time().setTimeScale(1);
  _rewardType = rt;
  if (loadingAds) loadingAds->SetActive(true);
  Invoke("FinalShowRewardAd", kLeadInSeconds, [this] { FinalShowRewardAd(); });
}

void KRV_AdManager::FinalShowRewardAd() {
  if (loadingAds) loadingAds->SetActive(false);
  if (game::KRV_TallowInit::Instance) game::KRV_TallowInit::Instance->ShowTallowReward();
}

void KRV_AdManager::HandleShowResult() {
  game::KRV_GameUIController* ui = game::KRV_GameUIController::instance;
  if (!ui) return;
  if (_rewardType == "ExtraDay") {
    ui->AdToGetNewDayFunction();
  } else if (_rewardType == "Revive") {
    ui->ReviveFunction();
  }
}

void KRV_AdManager::OnApplicationPause(bool paused) {
  if (paused) return;
  game::KRV_TallowInit* ads = game::KRV_TallowInit::Instance;
  // Shown without the lead-in. OpenApp blocks this path around another full-screen ad, so that
  // closing one does not bring up the next.
  if (ads && ads->isInterstitalReady && OpenApp) ads->ShowTallowInterstitial();
}

}  // namespace Mavo
