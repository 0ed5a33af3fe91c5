// The ad facade and its integration on the house-ad network, with the run
// flow's offer panels of the school: what a closed ad grants, what a stray
// interstitial request takes away, how failed loads come back, the large
// banner's pending request, the app-open ad and the plug-in step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RunSpineWorld.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/BannerAd.h"
#include "engine/services/FullScreenAd.h"
#include "engine/services/JavaBridge.h"
#include "engine/ui/Button.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/services/ButtonManager.h"
#include "game/services/KRV_AdManager.h"
#include "game/services/KRV_TallowInit.h"

namespace {

using Mavo::KRV_AdManager;
using game::KRV_TallowInit;
using test::RunSpineWorld;

// Tests that need loaded ads call start(). Those that time the first load, or ask for a banner
// before it exists, call addAdManager themselves, so that their clock begins at zero.
class AdFlowsTest : public ::testing::Test {
 protected:
  // The log sink goes in before the ad manager, so the lines written while the network starts are
  // caught too.
  void start(const nlohmann::json& network = nlohmann::json::object()) {
    logs = std::make_shared<std::vector<std::string>>();
    // The sink holds its own share of the list, so a line logged while w is being destroyed still
    // has somewhere to go: members die in reverse order, logs before w.
    w.world().log().addSink([l = logs](engine::LogLevel, std::string_view text) { l->emplace_back(text); });
    ads = w.addAdManager(network);
    w.loadScene("KRV_School Scene");
    w.runFor(7.0);  // day 1 is under way and the ads have loaded
  }
  KRV_TallowInit& tallow() { return *KRV_TallowInit::Instance; }
  engine::AdNetwork& network() { return w.world().service<engine::AdNetwork>(); }
  int day() const { return game::KRV_ProgressManager::instance->day; }
  engine::GameObject* rewardedPanel() { return w.world().Find("HouseAds/HouseRewarded"); }
  // Presses the ad's own close button. A failed ASSERT_NE returns from this helper alone, not from
  // the test, so a test that must stop there asserts on rewardedPanel() beforehand.
  void closeRewardedEarly() {
    engine::GameObject* close = w.world().Find("HouseAds/HouseRewarded/Close");
    ASSERT_NE(close, nullptr);
    close->GetComponent<engine::Button>()->Press();
  }

  RunSpineWorld w;
  KRV_AdManager* ads = nullptr;
  std::shared_ptr<std::vector<std::string>> logs;
};

TEST_F(AdFlowsTest, ARewardedAdClosedEarlyStillGrantsItsType) {
  start();
  ASSERT_TRUE(tallow().IsRewardedAdReady);
  w.call("KRV_GameUIController", "ShowRevivePanel");
  w.runFor(1.0);
  w.call("KRV_GameUIController", "ReviveWatchAd");
  w.runFor(1.05);
  ASSERT_NE(rewardedPanel(), nullptr) << "the house ad is up after the lead-in";
  EXPECT_FALSE(KRV_AdManager::OpenApp);
  EXPECT_TRUE(w.school().RevivePanel->activeSelf());
  w.runFor(1.0);
  closeRewardedEarly();
  // No frame runs between the press and this check, so the reward has to be granted inside the
  // close itself.
  EXPECT_FALSE(w.school().RevivePanel->activeSelf()) << "revived the moment the ad closed";
  EXPECT_EQ(day(), 1);
  w.runFor(0.1);
  EXPECT_EQ(rewardedPanel(), nullptr);
  // Three seconds on, the app-open permission is back; the next rewarded ad loads after 2.5 s.
  w.runFor(2.5);
  // 2.6 s after the close (0.1 + 2.5) the permission is still withheld; half a second later, at
  // 3.1 s, it is back. At 4.1 s the 2.5 s pause and the load that follows it are both over.
  EXPECT_FALSE(KRV_AdManager::OpenApp);
  w.runFor(0.5);
  EXPECT_TRUE(KRV_AdManager::OpenApp);
  w.runFor(1.0);
  EXPECT_TRUE(tallow().IsRewardedAdReady);
}

// _rewardType is one slot that each request overwrites and that is read when the ad closes. Both
// halves change it during the lead-in, after the first request and before the ad is up.
TEST_F(AdFlowsTest, TheRewardIsTheTypeStoredWhenTheAdClosesAndAnInterstitialRequestClearsIt) {
  start();
  // Two requests in a row: the second type is what the closing ad grants.
  w.call("KRV_GameUIController", "ShowRevivePanel");
  ads->ShowRewardAd("Revive");
  ads->ShowRewardAd("ExtraDay");
  EXPECT_EQ(ads->_rewardType, "ExtraDay");
  w.runFor(1.05);
  ASSERT_NE(rewardedPanel(), nullptr);
  closeRewardedEarly();
  EXPECT_TRUE(w.school().RevivePanel->activeSelf()) << "no revive for an extra-day reward";
  EXPECT_TRUE(w.school().controller->Watchad);
  w.runFor(10.0);

  // An interstitial asked for in the same second as a rewarded ad: nothing is granted.
  w.call("KRV_GameUIController", "ShowRevivePanel");
  ASSERT_TRUE(tallow().IsRewardedAdReady);
  ads->ShowRewardAd("Revive");
  // Half a second lands inside the one-second lead-in. The rewarded ad still comes up, checked 1.5
  // s after its request, but it now closes with an empty type.
  w.runFor(0.5);
  ads->ShowInterstitial();
  EXPECT_TRUE(ads->_rewardType.empty());
  w.runFor(1.0);
  ASSERT_NE(rewardedPanel(), nullptr);
  closeRewardedEarly();
  EXPECT_TRUE(w.school().RevivePanel->activeSelf());
  EXPECT_EQ(day(), 1);
}

TEST_F(AdFlowsTest, FailedLoadsComeBackInterstitialAtOnceRewardedAfterTwoAndAHalfSeconds) {
  // Each load answers after 1 s; the first two of each format fail.
  RunSpineWorld& world = w;
  ads = world.addAdManager({{"initSeconds", 0.5},
                            {"interstitial", {{"failFirstLoads", 2}, {"loadSeconds", 1.0}}},
                            {"rewarded", {{"failFirstLoads", 2}, {"loadSeconds", 1.0}}},
                            {"banner", {{"fill", false}}}});
  double interstitialAt = -1, rewardedAt = -1;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    world.runFor(RunSpineWorld::kFrame);
    if (interstitialAt < 0 && tallow().isInterstitalReady) interstitialAt = world.now();
    if (rewardedAt < 0 && tallow().IsRewardedAdReady) rewardedAt = world.now();
  }
  // Started at 0.5 s: three loads back to back; three loads with two 2.5 s pauses.
  EXPECT_NEAR(interstitialAt, 0.5 + 3 * 1.0, 0.05);
  // First load from 0.5 to 1.5 s, pause to 4.0, second load to 5.0, pause to 7.5, third load to
  // 8.5 s.
  EXPECT_NEAR(rewardedAt, 0.5 + 3 * 1.0 + 2 * 2.5, 0.05);
  EXPECT_NE(tallow().mrecAd, nullptr);
  EXPECT_FALSE(tallow().mrecAd->isLoaded()) << "a banner that never fills keeps trying";
}

TEST_F(AdFlowsTest, ARequestWithNoReadyAdShowsNothingAndLeavesTheOffer) {
  start({{"rewarded", {{"fill", false}}}});
  ASSERT_FALSE(tallow().IsRewardedAdReady);
  w.call("KRV_GameUIController", "ShowRevivePanel");
  w.call("KRV_GameUIController", "ReviveWatchAd");
  EXPECT_TRUE(ads->loadingAds->activeSelf());
  w.runFor(1.05);
  EXPECT_FALSE(ads->loadingAds->activeSelf());
  EXPECT_EQ(rewardedPanel(), nullptr);
  // With a rewarded ad on screen this flag is false at the same moment; with nothing shown, the
  // app-open ad is not held back.
  EXPECT_TRUE(KRV_AdManager::OpenApp);
  w.runFor(10.0);
  EXPECT_TRUE(w.school().RevivePanel->activeSelf());
}

// The network starts at 1 s and the banner takes another second, so 2.1 s is just past its
// arrival. ISMRECT carries the request across that gap: 2 while it waits, 0 once it is served.
TEST_F(AdFlowsTest, ABannerAskedForBeforeItExistsShowsOnceItLoads) {
  ads = w.addAdManager({{"initSeconds", 1.0}, {"banner", {{"loadSeconds", 1.0}}}});
  ads->ShowBigBanner();
  EXPECT_EQ(KRV_AdManager::ISMRECT, 2) << "no banner object yet";
  w.runFor(2.1);
  ASSERT_NE(tallow().mrecAd, nullptr);
  EXPECT_TRUE(tallow().mrecAd->isVisible()) << "the pending request is served when the banner loads";
  EXPECT_EQ(KRV_AdManager::ISMRECT, 0);
  EXPECT_TRUE(tallow()._isTallowinMrecShowing);
  ads->HideBigBanner();
  EXPECT_FALSE(tallow().mrecAd->isVisible());
  ads->ShowBigBanner();
  EXPECT_TRUE(tallow().mrecAd->isVisible()) << "later requests work as usual";
}

// Hiding has to clear ISMRECT even though there is no banner to hide. A request left at 2 would be
// served when the banner loads, after the pause screen has gone.
TEST_F(AdFlowsTest, AHideBeforeTheBannerArrivesWithdrawsTheRequest) {
  ads = w.addAdManager({{"initSeconds", 1.0}, {"banner", {{"loadSeconds", 1.0}}}});
  ads->ShowBigBanner();  // the pause screen opens...
  ads->HideBigBanner();  // ...and closes before the banner exists
  EXPECT_EQ(KRV_AdManager::ISMRECT, 0);
  w.runFor(2.1);
  ASSERT_NE(tallow().mrecAd, nullptr);
  EXPECT_TRUE(tallow().mrecAd->isLoaded());
  EXPECT_FALSE(tallow().mrecAd->isVisible());
}

// A return to the foreground shows an interstitial when one is loaded and OpenApp is true. The
// steps below take these conditions away one at a time.
TEST_F(AdFlowsTest, ComingBackFromTheBackgroundShowsTheInterstitialOnlyWhenOneIsReadyAndNoAdJustClosed) {
  start({{"interstitial", {{"fill", false}}}});
  auto& app = w.world().service<engine::Application>();
  app.notifyForeground(false);
  app.notifyForeground(true);
  EXPECT_TRUE(KRV_AdManager::OpenApp);
  EXPECT_EQ(w.world().Find("HouseAds/HouseInterstitial"), nullptr) << "none has ever loaded";

  engine::AdNetworkSettings filling = network().settings();
  filling.interstitial.fill = true;
  network().configure(filling);
  w.runFor(1.1);
  ASSERT_TRUE(tallow().isInterstitalReady);
  app.notifyForeground(false);
  EXPECT_EQ(w.world().Find("HouseAds/HouseInterstitial"), nullptr) << "going to the background shows nothing";
  app.notifyForeground(true);
  ASSERT_NE(w.world().Find("HouseAds/HouseInterstitial"), nullptr);
  EXPECT_FALSE(KRV_AdManager::OpenApp);
  w.runFor(network().settings().interstitial.showSeconds + 0.1);
  EXPECT_EQ(w.world().Find("HouseAds/HouseInterstitial"), nullptr) << "the interstitial closes by itself";
  w.runFor(1.5);  // reloaded, but within 3 s of the close
  ASSERT_TRUE(tallow().isInterstitalReady);
  // 1.6 s after the close (0.1 + 1.5) an ad is ready, so what holds it back is the three-second
  // wait. Another 1.6 s makes 3.2 s, and the same call shows it, with no trip to the background in
  // between.
  app.notifyForeground(true);
  EXPECT_EQ(w.world().Find("HouseAds/HouseInterstitial"), nullptr);
  w.runFor(1.6);
  app.notifyForeground(true);
  EXPECT_NE(w.world().Find("HouseAds/HouseInterstitial"), nullptr);
}

TEST_F(AdFlowsTest, NoKeyOrUnitIdReachesTheLog) {
  start();
  w.call("KRV_GameUIController", "ShowRevivePanel");
  w.call("KRV_GameUIController", "ReviveWatchAd");
  w.runFor(1.05);
  closeRewardedEarly();
  ads->ShowInterstitial();
  ads->ShowBigBanner();
  w.runFor(8.0);
  ASSERT_FALSE(logs->empty());
  for (const std::string& line : *logs) {
    for (const char* secret : {"test-app-key", "test-interstitial", "test-rewarded", "test-mrec"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

// The native plug-in as the platform would offer it: answers read from a list.
class FakePlugin : public engine::JavaClass {
 public:
  explicit FakePlugin(std::vector<int> answers) : answers_(std::move(answers)) {}
  void callStatic(const std::string& method, const std::vector<engine::JavaObject>& args) override {
    calls.push_back(method + "(" + (args.empty() ? "" : args[0].className) + ")");
  }
  int callStaticInt(const std::string& method, const std::vector<engine::JavaObject>&) override {
    calls.push_back(method);
    // Stays on the last entry once the list runs out: {0, 0, 2} answers 0, 0, 2, 2 and so on, so
    // the list must hold at least one answer.
    const int answer = answers_[std::min(asked_, answers_.size() - 1)];
    ++asked_;
    return answer;
  }
  std::vector<std::string> calls;

 private:
  std::vector<int> answers_;
  std::size_t asked_ = 0;
};

struct PluginCase {
  std::vector<int> answers;
  int adUser;     // -1: not stored
  double startsAt;  // when the network start is asked for; -1: never
};

class PluginStepTest : public ::testing::TestWithParam<PluginCase> {};

TEST_P(PluginStepTest, TheAnswerIsStoredAndTheNetworkStartsThreeSecondsLater) {
  const PluginCase& c = GetParam();
  RunSpineWorld w;
  auto plugin = std::make_shared<FakePlugin>(c.answers);
  w.world().service<engine::JavaBridge>().registerClass(game::ButtonManager::kPluginClass, plugin);
  engine::GameObject* o = w.world().CreateObject("Services");
  o->AddComponent<KRV_AdManager>();
  o->AddComponent<KRV_TallowInit>();
  auto* buttons = o->AddComponent<game::ButtonManager>();
  // A frame runs first, after which ins holds the component. That frame is taken off startedAt
  // below, so startsAt counts from CheckProguard.
  w.runFor(RunSpineWorld::kFrame);
  ASSERT_EQ(game::ButtonManager::ins, buttons);
  buttons->CheckProguard();
  EXPECT_EQ(plugin->calls.front(), "CallActivity(android.app.Activity)");
  double startedAt = -1;
  for (int frame = 0; frame < 60 * 20 && startedAt < 0; ++frame) {
    w.runFor(RunSpineWorld::kFrame);
    if (KRV_TallowInit::Instance->_initRequested) startedAt = w.now();
  }
  // The default of -1 tells an answer that was never stored from a stored 0.
  const int stored = w.world().service<engine::Application>().store().getInt("AdUser", -1);
  EXPECT_EQ(stored, c.adUser);
  if (c.startsAt < 0) {
    EXPECT_LT(startedAt, 0);
  } else {
    EXPECT_NEAR(startedAt - RunSpineWorld::kFrame, c.startsAt, 0.05);
  }
}

// Questions come every 2 s and the start follows the settling answer by 3 s: {0, 0, 2} is asked at
// 2, 4 and 6 s, stores 0 for the 2 and starts at 9 s. A lone 0 runs through the whole 20 s of the
// loop without a start.
INSTANTIATE_TEST_SUITE_P(Answers, PluginStepTest,
                         ::testing::Values(PluginCase{{1}, 1, 2.0 + 3.0},          // yes at the first question
                                           PluginCase{{0, 0, 2}, 0, 6.0 + 3.0},    // two "not yet", then no
                                           PluginCase{{7}, -1, 2.0 + 3.0},         // unknown: nothing stored, still starts
                                           PluginCase{{0}, -1, -1}));              // never an answer: no network

// There is no answer to wait for without the plug-in: 0 is stored inside the call and the three
// seconds count from there, so nothing has started at 2.9 s and it has at 3.1 s.
TEST(PluginStepDesktopTest, WithoutThePluginTheNetworkStartsAndAdUserIsZero) {
  RunSpineWorld w;
  engine::GameObject* o = w.world().CreateObject("Services");
  o->AddComponent<KRV_AdManager>();
  o->AddComponent<KRV_TallowInit>();
  auto* buttons = o->AddComponent<game::ButtonManager>();
  w.runFor(RunSpineWorld::kFrame);
  buttons->CheckProguard();
  EXPECT_EQ(w.world().service<engine::Application>().store().getInt("AdUser", -1), 0);
  w.runFor(2.9);
  EXPECT_FALSE(KRV_TallowInit::Instance->_initRequested);
  w.runFor(0.2);
  EXPECT_TRUE(KRV_TallowInit::Instance->_initRequested);
}

}  // namespace
