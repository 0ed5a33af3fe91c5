/*
 * Walks a run from its first day to a loss, a revive or a win, using the operations of the UI
 * controller and the ad manager. The fixture loads the school and runs it for 7 s, so each test
 * begins on day 1 with no announcement on screen. Helpers then lose days, and the tests read
 * panels, the store and recorded events at times measured from a saved now(). Many checks come in
 * pairs 0.05 s before and after the expected moment, which pins a change to within a few frames.
 */
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "RunSpineWorld.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/FullScreenAd.h"
#include "game/services/KRV_AdManager.h"
#include "game/services/KRV_TallowInit.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_ProgressManager.h"

namespace {

using test::RunSpineWorld;

// The run's states walked through the bindable operations, as a script calls them.
class RunStatesTest : public ::testing::Test {
 protected:
  // The boot objects are added before the school is loaded, so sounds and ads are available from
  // its first frame. The 7 s cover the first announcement, which goes at 6.5 s, and also give the
  // first ads time to load.
  void SetUp() override {
    game::KRV_AudioManager* audio = w.addAudioManager();
    audio->clips = {{"day", 1, RunSpineWorld::clip("day", 2.0)},
                    {"ritual_animation", 1, RunSpineWorld::clip("ritual_animation", 6.0)}};
    ads = w.addAdManager();
    w.loadScene("KRV_School Scene");
    w.runFor(7.0);  // day 1 has been announced and its panel is gone
  }

  void call(const std::string& op) { w.call("KRV_GameUIController", op); }
  // Looks the manager up on each call, because it is created by the scene load. A school must be
  // loaded, or the instance is null.
  int day() const { return game::KRV_ProgressManager::instance->day; }
  int gameOvers() { return w.world().service<engine::Application>().store().getInt("gameover", 0); }
  // Needs at least one recorded day event, since back() on an empty vector is undefined. SetUp
  // guarantees one by letting day 1 be announced.
  std::string lastDayText() const { return w.eventsOf("day").back().fields["text"]; }

  // A day lost by a capture that is not revived: the day counts at once, its text 3 s later.
  void loseDay() {
    // The 1.5 s let the revive panel fade in fully before the offer is declined. The 9 s outlast
    // the whole announcement, whose panel goes 8.5 s after the day ends, so the next loss starts
    // with a clear screen.
    call("ShowRevivePanel");
    w.runFor(1.5);
    call("Revivelost");
    w.runFor(9.0);
  }
  void reachLastDay() {
    // Day 1 plus four losses gives day 5, the last one.
    for (int i = 0; i < 4; ++i) loseDay();
    ASSERT_EQ(day(), 5);
  }

  // Game over as counted from the moment the run is lost (decline, or the day-5
  // loss after the extra day): black at 0.5 s, staging at 4.5 s, the cover gone at
  // 5 s, the panel shown at 10.5 s and opaque at 11.5 s.
  void expectGameOverTimeline(double lostAt) {
    // Targets are absolute, so frame rounding does not add up from step to step. Call this right
    // after the loss: if more than 0.4 s had already passed, the first check would look too late.
    test::SchoolUi& s = w.school();
    w.runUntil(lostAt + 0.4);
    EXPECT_TRUE(s.blackScreen->activeSelf());
    EXPECT_LT(RunSpineWorld::alphaOf(s.blackScreen), 1.0f);
    w.runUntil(lostAt + 0.55);
    EXPECT_FLOAT_EQ(RunSpineWorld::alphaOf(s.blackScreen), 1.0f);
    w.runUntil(lostAt + 4.45);
    // eventsOf searches everything recorded since the world began, so this also proves that no
    // earlier part of the test played the sound, and the check below that it played exactly once.
    EXPECT_TRUE(w.eventsOf("sound", {{"name", "ritual_animation"}}).empty());
    w.runUntil(lostAt + 4.55);
    ASSERT_EQ(w.eventsOf("sound", {{"name", "ritual_animation"}}).size(), 1u);
    EXPECT_TRUE(s.blackScreen->activeSelf());
    w.runUntil(lostAt + 5.05);
    EXPECT_FALSE(s.blackScreen->activeSelf());
    w.runUntil(lostAt + 10.45);
    EXPECT_FALSE(s.gameOverPanel->activeSelf());
    w.runUntil(lostAt + 10.55);
    EXPECT_TRUE(s.gameOverPanel->activeSelf());
    EXPECT_LT(RunSpineWorld::alphaOf(s.gameOverPanel), 1.0f);
    w.runUntil(lostAt + 11.55);
    EXPECT_FLOAT_EQ(RunSpineWorld::alphaOf(s.gameOverPanel), 1.0f);
    auto& input = w.world().service<engine::Input>();
    EXPECT_TRUE(input.cursorVisible());
    EXPECT_EQ(input.cursorLockState(), engine::CursorLockMode::None);
  }

  // The test framework makes a new fixture for each test, so each one gets its own world, store
  // and event list. The ads pointer refers to an object inside this world.
  RunSpineWorld w;
  Mavo::KRV_AdManager* ads = nullptr;
};

TEST_F(RunStatesTest, FourLostDaysCountUpToTheLastDay) {
  reachLastDay();
  std::vector<std::string> texts;
  for (const auto& e : w.eventsOf("day")) texts.push_back(e.fields["text"]);
  const std::vector<std::string> expected{"Day 1", "Day 2", "Day 3", "Day 4", "The last day"};
  EXPECT_EQ(texts, expected);
  // Five events for four losses: one comes with the announcement of each day, including day 1
  // during SetUp.
  EXPECT_EQ(w.eventsOf("analytics", {{"name", "on_died"}}).size(), 5u);
}

// Follows one day change: the count rises at once, the panel is opaque by 0.5 s, the text comes at
// 3 s and the panel goes at 8.5 s. The 5.5 s from text to end match the first day, which runs from
// 1 s to 6.5 s.
TEST_F(RunStatesTest, NewDayComesThreeSecondsAfterTheDayEnds) {
  call("ShowNewDayPanel");
  const double endedAt = w.now();
  EXPECT_EQ(day(), 2) << "the day counts when it ends";
  EXPECT_TRUE(w.school().newDayPanel->activeSelf());
  EXPECT_TRUE(w.school().newDayPanel->GetComponent<engine::Image>()->raycastTarget);
  w.runUntil(endedAt + 0.55);
  EXPECT_FLOAT_EQ(RunSpineWorld::alphaOf(w.school().newDayPanel), 1.0f);
  w.runUntil(endedAt + 2.95);
  // The single event is still the one for day 1 from SetUp.
  EXPECT_EQ(w.eventsOf("day").size(), 1u);
  w.runUntil(endedAt + 3.05);
  ASSERT_EQ(w.eventsOf("day").size(), 2u);
  EXPECT_EQ(lastDayText(), "Day 2");
  w.runUntil(endedAt + 8.45);
  EXPECT_TRUE(w.school().newDayPanel->activeSelf());
  w.runUntil(endedAt + 8.55);
  EXPECT_FALSE(w.school().newDayPanel->activeSelf());
}

TEST_F(RunStatesTest, DecliningTheExtraDayLosesTheRun) {
  reachLastDay();
  const std::size_t daysShown = w.eventsOf("day").size();
  call("ShowNewDayPanel");
  test::SchoolUi& s = w.school();
  EXPECT_EQ(day(), 5) << "never above the last day";
  EXPECT_TRUE(s.Watchadpanel->activeSelf());
  EXPECT_TRUE(s.Watchadpanel->GetComponent<engine::Image>()->raycastTarget);
  w.runFor(0.55);
  EXPECT_FLOAT_EQ(RunSpineWorld::alphaOf(s.Watchadpanel), 1.0f);
  // Far longer than the 8.5 s of a normal announcement, so a day that started behind the offer
  // would show up in the events.
  w.runFor(20.0);
  EXPECT_EQ(w.eventsOf("day").size(), daysShown) << "the offer waits for the player";
  EXPECT_TRUE(w.eventsOf("run").empty());

  // On the open offer this is the player's refusal. The loss counts from this call, which is why
  // the time is taken right after it.
  call("GameOver");
  const double lostAt = w.now();
  EXPECT_FALSE(s.Watchadpanel->activeSelf());
  EXPECT_EQ(gameOvers(), 1);
  const auto runs = w.eventsOf("run");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].fields["outcome"], "lost");
  EXPECT_EQ(runs[0].fields["day"], 5);
  expectGameOverTimeline(lostAt);
}

// Adding one to the largest int would overflow, which is undefined for signed values, so the
// stored count has to stay put. The run event must still be sent once.
TEST_F(RunStatesTest, ALostRunCountAtItsLargestStaysThere) {
  w.world().service<engine::Application>().store().setInt("gameover", std::numeric_limits<int>::max());
  reachLastDay();
  call("ShowNewDayPanel");
  call("GameOver");
  EXPECT_EQ(gameOvers(), std::numeric_limits<int>::max());
  EXPECT_EQ(w.eventsOf("run").size(), 1u);
}

TEST_F(RunStatesTest, ExtraDayShowsTheLastDayAgainAndTheNextLossEndsTheRun) {
  // Starting from 3 shows that the loss adds to the stored count, giving 4, rather than writing 1.
  w.world().service<engine::Application>().store().setInt("gameover", 3);
  reachLastDay();
  call("ShowNewDayPanel");
  call("WatchAdToGetOneMoreDay");
  EXPECT_TRUE(ads->loadingAds->activeSelf());
  const double askedAt = w.now();
  // One second of lead-in, then the stand-in ad plays and closes, which grants the day.
  w.runUntil(askedAt + 1.05);
  EXPECT_FALSE(ads->loadingAds->activeSelf());
  EXPECT_TRUE(w.school().Watchadpanel->activeSelf());
  // The 1 s lead-in plus the length of the ad. The reward comes when the ad closes, so the new
  // day's times are measured from here.
  const double closedAt = askedAt + 1.0 + w.rewardedAdSeconds();
  w.runUntil(closedAt + 0.05);
  EXPECT_FALSE(w.school().Watchadpanel->activeSelf());
  EXPECT_TRUE(w.school().newDayPanel->activeSelf());
  EXPECT_TRUE(w.school().controller->Watchad);
  w.runUntil(closedAt + 3.05);
  EXPECT_EQ(lastDayText(), "The last day");
  EXPECT_EQ(w.eventsOf("day").back().fields["day"], 5);
  // Together with the 3.05 s above this makes 9.05 s, past the 8.5 s at which the panel goes, so
  // the next loss starts from a clear screen.
  w.runFor(6.0);

  call("ShowNewDayPanel");
  const double lostAt = w.now();
  EXPECT_FALSE(w.school().Watchadpanel->activeSelf()) << "no second offer";
  EXPECT_TRUE(w.school().blackScreen->activeSelf());
  EXPECT_EQ(gameOvers(), 4);
  expectGameOverTimeline(lostAt);
}

TEST_F(RunStatesTest, ReviveKeepsTheDayAndAFailedAdKeepsTheOffer) {
  loseDay();
  ASSERT_EQ(day(), 2);
  const std::size_t daysShown = w.eventsOf("day").size();
  test::SchoolUi& s = w.school();

  call("ShowRevivePanel");
  EXPECT_TRUE(s.RevivePanel->activeSelf());
  w.runFor(1.05);
  EXPECT_FLOAT_EQ(RunSpineWorld::alphaOf(s.RevivePanel), 1.0f);

  // The network runs dry: the waiting ad is used up and no other fills.
  auto& network = w.world().service<engine::AdNetwork>();
  // A copy of the current settings in which only the fill flag changes; it is applied once to dry
  // the network up and again later to restore it.
  engine::AdNetworkSettings dry = network.settings();
  dry.rewarded.fill = false;
  network.configure(dry);
  // Shows the ad that is already loaded and closes it before its end. This empties the slot
  // without earning a reward, so the revive offer is untouched.
  game::KRV_TallowInit::Instance->RewardedAd->show();
  game::KRV_TallowInit::Instance->RewardedAd->closeEarly();
  w.runFor(4.0);
  ASSERT_FALSE(game::KRV_TallowInit::Instance->RewardedAd->isReady());
  call("ReviveWatchAd");
  w.runFor(10.0);
  EXPECT_TRUE(s.RevivePanel->activeSelf()) << "no ad completed: the offer stays";
  EXPECT_FALSE(ads->loadingAds->activeSelf());

  dry.rewarded.fill = true;
  network.configure(dry);
  w.runFor(5.0);  // the next reload fills
  call("ReviveWatchAd");
  w.runFor(1.0 + w.rewardedAdSeconds() + 0.05);
  EXPECT_FALSE(s.RevivePanel->activeSelf());
  EXPECT_EQ(day(), 2);
  // A new day would be announced 3 s after it began, so 10 s are enough to show that none was
  // started.
  w.runFor(10.0);
  EXPECT_EQ(w.eventsOf("day").size(), daysShown) << "a revive starts no day";
  EXPECT_TRUE(w.eventsOf("run").empty());
}

// The ad is requested from the ad manager directly with a type that is not the revive one. The
// open revive panel must not take that reward as its own.
TEST_F(RunStatesTest, RewardOfAnotherTypeGrantsNothing) {
  call("ShowRevivePanel");
  w.call("KRV_AdManager", "ShowRewardAd", nlohmann::json::array({"Hint"}));
  w.runFor(10.0);
  EXPECT_TRUE(w.school().RevivePanel->activeSelf());
  EXPECT_EQ(day(), 1);
}

// Two losses bring the run to day 3, so the reported day cannot be mistaken for the starting
// value. The finishing text is checked at 0.95 s and 1.05 s, on both sides of its 1 s delay, and a
// win leaves the lost-run count at 0.
TEST_F(RunStatesTest, GameCompleteSendsTheDayAndShowsTheFinishingText) {
  loseDay();
  loseDay();
  ASSERT_EQ(day(), 3);
  call("ShowGameCompletePanel");
  const auto completed = w.eventsOf("analytics", {{"name", "game_completed"}});
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].fields["params"], nlohmann::json({{"days", 3}}));
  const auto runs = w.eventsOf("run");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].fields["outcome"], "won");
  EXPECT_EQ(runs[0].fields["day"], 3);
  test::SchoolUi& s = w.school();
  EXPECT_TRUE(s.gamecompletePanel->activeSelf());
  w.runFor(0.95);
  EXPECT_FALSE(s.exitTxt->activeSelf());
  w.runFor(0.1);
  EXPECT_TRUE(s.exitTxt->activeSelf());
  EXPECT_FLOAT_EQ(RunSpineWorld::alphaOf(s.gamecompletePanel), 1.0f);
  EXPECT_EQ(gameOvers(), 0);
}

}  // namespace
