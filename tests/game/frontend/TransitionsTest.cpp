// Fades between the real scenes: the boot flow, the wait for consent, the
// fade into the intro, direct loads, and a fade-out replaced by another.
#include <gtest/gtest.h>

#include "FrontEndWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/frontend/KRV_TransitionManager.h"
#include "game/frontend/KRV_VideoPlayer.h"

namespace {

using frontendtest::FrontEndWorld;
using game::KRV_TransitionManager;

// Counts the loads of one scene among the recorded events, so a test can ask for "not yet", "at
// least one" or "exactly one".
int loads(const FrontEndWorld& w, int index) {
  return static_cast<int>(w.events("scene_loaded", {{"index", index}}).size());
}

// Gives the time of the first load of that scene, or -1 when there was none. The -1 keeps front()
// off an empty list and lies far from the 8 and 15 seconds compared below.
double loadedAt(const FrontEndWorld& w, int index) {
  auto e = w.events("scene_loaded", {{"index", index}});
  return e.empty() ? -1 : e.front().t;
}

TEST(TransitionsTest, TheBootScenePlaysItsClipWhileFadingForEightSecondsThenTheStartMenuFadesIn) {
  FrontEndWorld w;
  w.start();
  KRV_TransitionManager* t = KRV_TransitionManager::instance;
  ASSERT_NE(t, nullptr);
  w.runFor(0.1f);
  EXPECT_TRUE(t->videointro->GetComponent<game::KRV_VideoPlayer>()->isPlaying());
  EXPECT_TRUE(t->mCanvas->enabled());
  EXPECT_TRUE(t->fadeBackground->raycastTarget) << "nothing beneath can be touched";
  EXPECT_FALSE(t->informationTexts->activeSelf());
  // The limit of 9 s leaves one second beyond the expected 8. The ASSERT ends the test there if
  // the scene never loads, since the checks after it assume the load has happened.
  ASSERT_TRUE(w.runUntil([&] { return loads(w, 1) > 0; }, 9));
  EXPECT_NEAR(loadedAt(w, 1), 8.0, 0.02);
  EXPECT_FALSE(t->fadeBackground->raycastTarget) << "the fade-in lets touches through";
  // Just past the one-second fade-in, by which time the background, the canvas and the clip object
  // must all be done.
  w.runFor(1.05f);
  EXPECT_FLOAT_EQ(t->fadeBackground->getAlpha(), 0);
  EXPECT_FALSE(t->mCanvas->enabled());
  EXPECT_FALSE(t->videointro->activeSelf()) << "switched off a second after the load";
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

TEST(TransitionsTest, NoFadeBeginsBeforeConsentAndTheWaitLooksEvenWhileTimeStands) {
  FrontEndWorld w;
  w.ads.accepted = false;
  w.start();
  // Longer than the eight-second fade: one that started without consent would have loaded scene 1
  // by now.
  w.runFor(12);
  EXPECT_EQ(loads(w, 1), 0);
  EXPECT_FALSE(KRV_TransitionManager::instance->videointro->GetComponent<game::KRV_VideoPlayer>()->isPlaying());
  // Time stops before consent is given, so the clip can start only if the wait runs without scaled
  // time.
  w.world().time().setTimeScale(0);
  w.ads.accepted = true;
  w.runFor(0.1f);
  EXPECT_TRUE(KRV_TransitionManager::instance->videointro->GetComponent<game::KRV_VideoPlayer>()->isPlaying());
  w.world().time().setTimeScale(1);
  // The fade itself does follow scaled time, so its eight seconds count from here. Had it used the
  // 0.1 s of standstill, the load would come after 7.9 s, outside the tolerance of 0.05.
  const double from = w.now();
  ASSERT_TRUE(w.runUntil([&] { return loads(w, 1) > 0; }, 9));
  EXPECT_NEAR(loadedAt(w, 1) - from, 8.0, 0.05);
}

TEST(TransitionsTest, StartingARunFadesFifteenSecondsWithTheHintsAndHidesTheBannerAtTheEnd) {
  FrontEndWorld w;
  w.start("MainMenu");
  w.runFor(1.5f);
  KRV_TransitionManager* t = KRV_TransitionManager::instance;
  w.press("MainMenu/EnterButton");
  EXPECT_EQ(w.ads.count("ShowInterstitial"), 1);
  EXPECT_TRUE(t->informationTexts->activeSelf());
  EXPECT_TRUE(t->isbannershow);
  const double pressed = w.now();
  // Stops 0.1 s short of the fifteen-second fade: the banner must still be up and the content
  // panel already full.
  w.runFor(14.9f);
  EXPECT_EQ(w.ads.count("HideBigBanner"), 0);
  EXPECT_NEAR(t->content->GetComponent<engine::CanvasGroup>()->alpha, 1.0f, 1e-6) << "the content panel is up";
  ASSERT_TRUE(w.runUntil([&] { return loads(w, 3) > 0; }, 1));
  EXPECT_NEAR(loadedAt(w, 3) - pressed, 15.0, 0.05);
  EXPECT_EQ(w.ads.count("HideBigBanner"), 1);
  EXPECT_FALSE(t->isbannershow);
  w.runFor(0.5f);
  EXPECT_TRUE(t->informationTexts->activeSelf()) << "still shown while the intro fades in";
  // The intro's end loads the school by name; targetScene still says 3.
  w.world().LoadScene("KRV_School Scene");
  w.runFor(0.1f);
  EXPECT_TRUE(t->informationTexts->activeSelf());
  EXPECT_TRUE(t->mCanvas->enabled());
}

TEST(TransitionsTest, ASecondFadeOutReplacesTheFirstSoOnlyTheLastSceneLoads) {
  FrontEndWorld w;
  w.start("StartMenu");
  w.runFor(0.1f);
  // Drops the loads recorded while the world started, so the counts at the end cover these two
  // fades alone.
  w.clearEvents();
  KRV_TransitionManager::instance->FadeOut(2, 4);
  w.runFor(1);
  // The first fade was due at 4 s. This one replaces it at 1 s and loads scene 3 at about 2 s. The
  // run ends at 6 s, so a surviving first fade would have shown up as a load of scene 2.
  KRV_TransitionManager::instance->FadeOut(3, 1);
  w.runFor(5);
  EXPECT_EQ(loads(w, 2), 0);
  EXPECT_EQ(loads(w, 3), 1);
}

TEST(TransitionsTest, DirectLoadsAboveTheBootSceneFadeInAndTellTheGameManagerButTheBootSceneGetsNeither) {
  FrontEndWorld w;
  w.start("KRV_School Scene");
  // Lets the school's own fade-in end, so that a canvas enabled later can only come from the next
  // load.
  w.runFor(1.2f);
  KRV_TransitionManager* t = KRV_TransitionManager::instance;
  EXPECT_FALSE(t->mCanvas->enabled());
  w.clearEvents();
  w.world().LoadScene(1);  // the in-game menu button loads the start menu without a fade-out
  w.runFor(0.1f);
  EXPECT_TRUE(t->mCanvas->enabled());
  EXPECT_EQ(w.events("music", {{"action", "stop"}}).size(), 1u) << "the game manager stops the music for a menu";
  w.runFor(1);
  EXPECT_FALSE(t->mCanvas->enabled());

  w.clearEvents();
  // Hands the load handler a scene description with index 0 instead of loading the boot scene. The
  // canvas is off and the events are cleared beforehand, so either reaction would be visible.
  engine::SceneInfo boot;
  boot.index = 0;
  t->OnLevelFinishedLoading(boot);
  EXPECT_FALSE(t->mCanvas->enabled());
  EXPECT_TRUE(w.events("music").empty());
}

TEST(TransitionsTest, TheContentFadeLandsExactlyOnItsTargetAndStandsStillWithTime) {
  FrontEndWorld w;
  w.start("StartMenu");
  w.runFor(1.2f);
  KRV_TransitionManager* t = KRV_TransitionManager::instance;
  auto* group = t->content->GetComponent<engine::CanvasGroup>();
  t->DOAlpha(0.8f, 0.5f);
  w.runFor(0.25f);
  // Halfway through the half second, half of 0.8 is 0.4; the bounds leave a tenth on either side.
  EXPECT_GT(group->alpha, 0.3f);
  EXPECT_LT(group->alpha, 0.5f);
  w.world().time().setTimeScale(0);
  const float frozen = group->alpha;
  w.runFor(1);
  EXPECT_EQ(group->alpha, frozen);
  w.world().time().setTimeScale(1);
  w.runFor(0.5f);
  // Compared exactly on purpose: adding up steps and stopping close to 0.8 would not pass.
  EXPECT_EQ(group->alpha, 0.8f);
}

}  // namespace
