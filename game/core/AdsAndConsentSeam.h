#pragma once

namespace game {

// What the menus, the transitions and the pause screen ask of the ad and
// consent services: the large banner, the interstitial and the data-consent
// flag. The services layer implements it and publishes itself in `instance`;
// the callers go through the static helpers, which behave as a build without
// ads would: consent counts as given and every ad call does nothing.
class AdsAndConsentSeam {
 public:
  virtual ~AdsAndConsentSeam() = default;

  static AdsAndConsentSeam* instance;

  /// The player has agreed to the data use, or no agreement is needed.
  virtual bool ConsentAccepted() const = 0;
  virtual void ShowBigBanner() = 0;
  virtual void HideBigBanner() = 0;
  virtual void ShowInterstitial() = 0;

  static bool consentAccepted() { return instance == nullptr || instance->ConsentAccepted(); }
  static void showBigBanner() {
    if (instance) instance->ShowBigBanner();
  }
  static void hideBigBanner() {
    if (instance) instance->HideBigBanner();
  }
  static void showInterstitial() {
    if (instance) instance->ShowInterstitial();
  }
};

}  // namespace game
