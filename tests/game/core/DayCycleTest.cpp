/*
 * Checks the timing of a run's first day: when its text, sound and events come, how the panel over
 * the screen clears, and how the intro hands over to the school. The fixture loads the school and
 * notes the time after one frame as start. The first test then moves the clock to just before and
 * just after each expected moment, while the second replaces the school with the intro and follows
 * it back.
 */
#include <gtest/gtest.h>

#include "RunSpineWorld.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_AudioManager.h"

namespace {

using test::RunSpineWorld;

// The first day of a school run, measured from the school's first frame.
class DayCycleTest : public ::testing::Test {
 protected:
  // The managers are added before the scene loads. The single frame before start is far shorter
  // than the second the day takes to begin, so a test starts with no day recorded.
  void SetUp() override {
    game::KRV_AudioManager* audio = w.addAudioManager();
    audio->clips = {{"day", 1, RunSpineWorld::clip("day", 2.0)}};
    w.addAdManager();
    w.loadScene("KRV_School Scene");
    w.runFor(RunSpineWorld::kFrame);
    start = w.now();
  }
  RunSpineWorld w;
  double start = 0;
};

TEST_F(DayCycleTest, DayOneTextAppearsAfterOneSecondAndIsGoneAtSixAndAHalf) {
  test::SchoolUi& s = w.school();
  auto* panelImage = s.newDayPanel->GetComponent<engine::Image>();

  w.runUntil(start + 0.95);
  EXPECT_TRUE(w.eventsOf("day").empty());
  EXPECT_EQ(s.txt->text, "");
  EXPECT_TRUE(s.newDayPanel->activeSelf());
  EXPECT_FLOAT_EQ(panelImage->getAlpha(), 1.0f) << "opaque before the first day";
  EXPECT_TRUE(panelImage->raycastTarget);

  w.runUntil(start + 1.05);
  const auto days = w.eventsOf("day");
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].fields["day"], 1);
  EXPECT_EQ(days[0].fields["text"], "Day 1");
  EXPECT_NEAR(days[0].t - start, 1.0, 0.02);
  EXPECT_EQ(s.txt->text, "Day 1");
  EXPECT_GT(s.txt->getAlpha(), 0.0f);
  const auto sounds = w.eventsOf("sound", {{"name", "day"}});
  ASSERT_EQ(sounds.size(), 1u);
  // The bell must belong to the same moment as the day event, hence a tolerance far below the
  // length of a frame.
  EXPECT_NEAR(sounds[0].t, days[0].t, 1e-9);
  const auto died = w.eventsOf("analytics", {{"name", "on_died"}});
  ASSERT_EQ(died.size(), 1u);
  EXPECT_TRUE(died[0].fields["params"].empty()) << "on_died carries no parameters";

  // Touches pass the panel 2.5 s into the day, the panel is clear at 3.5 s.
  w.runUntil(start + 3.45);
  // The day itself began at start + 1, so 2.5 s into it is start + 3.5 and 3.5 s into it is start
  // + 4.5; the checks stand 0.05 s to either side.
  EXPECT_TRUE(panelImage->raycastTarget);
  w.runUntil(start + 3.55);
  EXPECT_FALSE(panelImage->raycastTarget);
  EXPECT_GT(panelImage->getAlpha(), 0.0f);
  w.runUntil(start + 4.55);
  EXPECT_FLOAT_EQ(panelImage->getAlpha(), 0.0f);

  w.runUntil(start + 6.45);
  EXPECT_TRUE(s.newDayPanel->activeSelf());
  EXPECT_GT(s.txt->getAlpha(), 0.0f);
  w.runUntil(start + 6.55);
  EXPECT_FALSE(s.newDayPanel->activeSelf());
  EXPECT_FLOAT_EQ(s.txt->getAlpha(), 0.0f);
  EXPECT_EQ(w.eventsOf("day").size(), 1u);
}

// The fixture has already run the school for one frame, too short for its day to begin. The two
// seconds in the intro are twice the delay the school needs, so a day cycle running here would
// show up.
TEST_F(DayCycleTest, IntroSceneLeavesTheDayCycleOutAndEndsByLoadingTheSchool) {
  w.loadScene("KRV_Intro");
  w.runFor(2.0);
  EXPECT_TRUE(w.eventsOf("day").empty());
  EXPECT_TRUE(w.eventsOf("analytics").empty());

  // In the intro a capture's new-day panel is the end of the intro.
  w.call("KRV_GameUIController", "ShowNewDayPanel");
  engine::GameObject* cover = w.school().blackimage;
  EXPECT_TRUE(cover->activeSelf());
  w.runFor(1.05);
  EXPECT_FLOAT_EQ(RunSpineWorld::alphaOf(cover), 1.0f);
  w.runFor(1.0);
  EXPECT_EQ(w.world().activeScene().name, "KRV_School Scene");
  // The school needs a second before its day begins, so this wait is just long enough. Exactly one
  // day event shows that the intro added none of its own.
  w.runFor(1.1);
  const auto days = w.eventsOf("day");
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].fields["day"], 1);
}

}  // namespace
