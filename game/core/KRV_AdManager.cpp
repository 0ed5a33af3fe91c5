/*
 * Runs a rewarded ad as a chain of delayed calls: the request stores the reward type and shows the
 * overlay, the lead-in ends in a readiness check, and the close hands the reward to the game UI
 * controller. One manager survives scene loads and is reached through the static instance.
 */
#include "game/core/KRV_AdManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/KRV_GameUIController.h"

namespace Mavo {

KRV_AdManager* KRV_AdManager::instance = nullptr;

void KRV_AdManager::Awake() {
  if (instance && instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  instance = this;
  world().DontDestroyOnLoad(&gameObject());
}

void KRV_AdManager::OnDestroy() {
  // A duplicate destroyed in Awake also comes through here and must not clear the pointer to the
  // manager that stays.
  if (instance == this) instance = nullptr;
}

void KRV_AdManager::ShowRewardAd(const std::string& rt) {
  // An offer panel may sit under a paused clock; the ad flow needs it running.
  world().time().setTimeScale(1);
  _rewardType = rt;
  if (loadingAds) loadingAds->SetActive(true);
  Invoke("FinalShowRewardAd", kLeadInSeconds, [this] { FinalShowRewardAd(); });
}

void KRV_AdManager::FinalShowRewardAd() {
  // Hidden before the readiness check, so that a request with no ad ready still clears the
  // overlay.
  if (loadingAds) loadingAds->SetActive(false);
  if (!rewardedAdReady) {
    world().log().info("Rewarded ad not ready");
    return;
  }
  world().log().info("Rewarded ad shown: " + _rewardType);
  Invoke("RewardedAdClosed", rewardedAdSeconds, [this] { HandleShowResult(); });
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

}  // namespace Mavo
