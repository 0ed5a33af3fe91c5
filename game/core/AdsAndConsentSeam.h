#pragma once

namespace game {

// What the menus, the transitions and the pause screen ask of the ad and
// consent services: the large banner, the interstitial and the data-consent
// flag, in one place. The callers go through the static helpers, which use
// the ad facade (Mavo::KRV_AdManager, when it exists) and the consent flag
// (Mavo::KRV_Vestrainit::Accepted). A test or a build without those services
// publishes its own implementation in `instance`, which then answers instead.
class AdsAndConsentSeam {
 public:
  virtual ~AdsAndConsentSeam() = default;

  static AdsAndConsentSeam* instance;

  /// The player has agreed to the data use, or no agreement is needed.
  virtual bool ConsentAccepted() const = 0;
  virtual void ShowBigBanner() = 0;
  virtual void HideBigBanner() = 0;
  virtual void ShowInterstitial() = 0;

  static bool consentAccepted();
  static void showBigBanner();
  static void hideBigBanner();
  static void showInterstitial();
};

}  // namespace game
