/*
 * Describes five service components to the engine's registry under their string names. Each entry
 * offers some mix of writable fields, read-only values and operations that can be called by name.
 * State that the components manage themselves, such as the progress of the ad network or of
 * consent, is exposed for reading only, so that it changes through the operations and their rules.
 */
#include "game/services/RegisterServiceComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/services/ButtonManager.h"
#include "game/services/KRV_AdManager.h"
#include "game/services/KRV_AnalyticsTrigger.h"
#include "game/services/KRV_TallowInit.h"
#include "game/services/KRV_Vestrainit.h"

namespace game {

void registerServiceComponents(engine::ComponentRegistry& registry) {
  using Ads = Mavo::KRV_AdManager;
  // OpenApp and ISMRECT are statics, which a pointer to member cannot name, so their getters are
  // lambdas that ignore the instance.
  registry.add<Ads>("KRV_AdManager")
      .field("loadingAds", &Ads::loadingAds)
      .readOnly("_rewardType", [](const Ads& a) { return a._rewardType; })
      .readOnly("OpenApp", [](const Ads&) { return Ads::OpenApp; })
      .readOnly("ISMRECT", [](const Ads&) { return Ads::ISMRECT; })
      .op("AllAdnetworkLoad", &Ads::AllAdnetworkLoad)
      .op("ShowInterstitial", &Ads::ShowInterstitial)
      .op("ShowInterstitialInGame", &Ads::ShowInterstitialInGame)
      .op("ShowBigBanner", &Ads::ShowBigBanner)
      .op("HideBigBanner", &Ads::HideBigBanner)
      .op("ShowRewardAd", &Ads::ShowRewardAd)
      .op("HandleShowResult", &Ads::HandleShowResult)
      .op("OnApplicationPause", &Ads::OnApplicationPause);

  // The application key and the unit ids are deployment values: not fields, so no
  // inspection or log ever prints them.
  registry.add<KRV_TallowInit>("KRV_TallowInit")
      .readOnly("_initRequested", [](const KRV_TallowInit& t) { return t._initRequested; })
      .readOnly("_isInitialized", [](const KRV_TallowInit& t) { return t._isInitialized; })
      .readOnly("_adsEnabled", [](const KRV_TallowInit& t) { return t._adsEnabled; })
      .readOnly("_isTallowinMrecShowing", [](const KRV_TallowInit& t) { return t._isTallowinMrecShowing; })
      .readOnly("isInterstitalReady", [](const KRV_TallowInit& t) { return t.isInterstitalReady; })
      .readOnly("IsRewardedAdReady", [](const KRV_TallowInit& t) { return t.IsRewardedAdReady; })
      .readOnly("hasBanner", [](const KRV_TallowInit& t) { return t.mrecAd != nullptr; })
      .op("InitTallow", &KRV_TallowInit::InitTallow)
      .op("ShowTallowInterstitial", &KRV_TallowInit::ShowTallowInterstitial)
      .op("ShowTallowReward", &KRV_TallowInit::ShowTallowReward)
      .op("ShowTallowMrec", &KRV_TallowInit::ShowTallowMrec)
      .op("HideTallowMrec", &KRV_TallowInit::HideTallowMrec);

  // The getter returns a copy, so ActivityCheck cannot be changed through it.
  registry.add<ButtonManager>("ButtonManager")
      .readOnly("ActivityCheck", [](const ButtonManager& b) { return b.ActivityCheck; })
      .op("CheckProguard", &ButtonManager::CheckProguard);

  using V = Mavo::KRV_Vestrainit;
  // The panels are fields because the component does not look them up itself; it tests each for
  // null before use. The cloud app's id, key and project are left out of this entry, so they
  // cannot be read through it.
  registry.add<V>("KRV_Vestrainit")
      .field("networkPanel", &V::networkPanel)
      .field("permissionPanel", &V::permissionPanel)
      .readOnly("PermissionRequired", [](const V&) { return V::PermissionRequired; })
      .readOnly("Bannerstop", [](const V&) { return V::Bannerstop; })
      .readOnly("Accepted", [](const V&) { return V::Accepted; })
      .readOnly("GameTime", [](const V&) { return V::GameTime; })
      .readOnly("_isVestraInitialized", [](const V& v) { return v._isVestraInitialized; })
      .op("OnAgreeButton", &V::OnAgreeButton)
      .op("OnDisagreeButton", &V::OnDisagreeButton);

  using T = KRV_AnalyticsTrigger;
  // A new trigger type needs its pair here as well as in the enum, and its own event in
  // OnTriggerEnter, which sends one only for EXIT_ROOM.
  registry.addEnum<T::AnalyticsTriggerType>("AnalyticsTriggerType", {{"EXIT_ROOM", T::EXIT_ROOM}});
  // The value chosen here also selects the stored once-only flag, since its number is part of the
  // key.
  registry.add<T>("KRV_AnalyticsTrigger").field("type", &T::type);
}

}  // namespace game
