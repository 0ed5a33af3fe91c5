/*
 * Routes each static request to the published instance when there is one, and otherwise to the ad
 * manager's singleton or the stored consent flag. The choice is made anew at each call, so the
 * instance may be set or cleared between calls. With neither object present, the banner and
 * interstitial calls do nothing.
 */
#include "game/core/AdsAndConsentSeam.h"

#include "game/services/KRV_AdManager.h"
#include "game/services/KRV_Vestrainit.h"

namespace game {

AdsAndConsentSeam* AdsAndConsentSeam::instance = nullptr;

bool AdsAndConsentSeam::consentAccepted() { return instance ? instance->ConsentAccepted() : Mavo::KRV_Vestrainit::Accepted; }

void AdsAndConsentSeam::showBigBanner() {
  if (instance) {
    instance->ShowBigBanner();
  } else if (Mavo::KRV_AdManager::instance) {
    Mavo::KRV_AdManager::instance->ShowBigBanner();
  }
}

void AdsAndConsentSeam::hideBigBanner() {
  if (instance) {
    instance->HideBigBanner();
  } else if (Mavo::KRV_AdManager::instance) {
    Mavo::KRV_AdManager::instance->HideBigBanner();
  }
}

void AdsAndConsentSeam::showInterstitial() {
  if (instance) {
    instance->ShowInterstitial();
  } else if (Mavo::KRV_AdManager::instance) {
    Mavo::KRV_AdManager::instance->ShowInterstitial();
  }
}

}  // namespace game
