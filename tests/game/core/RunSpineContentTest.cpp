/*
 * Runs the real prefabs and generated sounds of the content folder to check that the data fits the
 * code: the first day plays, the sound table has the clips the game asks for, and the offer
 * buttons reach the run flow. The fixture builds the boot objects, installs a scene loader that
 * fills the school with a progress manager and the HUD, then loads the school and notes the start
 * time. The tests move the world's clock forward from there and read recorded events, manager
 * instances and objects found by path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunSpineWorld.h"
#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_MusicManager.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/services/KRV_TallowInit.h"

namespace {

using test::RunSpineWorld;

// The run spine's prefabs as the boot and school scenes hold them, loaded from
// the content folder with the real registry and the generated sounds.
class RunSpineContentTest : public ::testing::Test {
 protected:
  // The order matters: the index has to be loaded before prefabs can be made by name, the services
  // are configured before the boot objects exist, and the ad network is started through an
  // Instance that is available only once those objects are there. A failed assertion here keeps
  // the test body from running.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(library.loadIndex(&error)) << error;
    engine::World& world = w.world();
    ASSERT_GT(world.service<engine::AudioSystem>().loadClips(engine::AudioSystem::defaultSoundsFolder()), 0);
    // Started straight into the school, as a headless run with a scene named on the command line.
    world.service<engine::Application>().launchScene = "KRV_School Scene";
    // The deployment's settings file gives the ad network its key and units.
    world.service<engine::Application>().contentDirectory = GRELL_CONTENT_DIR;
    for (const char* prefab : {"Core/GameManager", "Core/TransitionManager", "Core/AudioManager", "Core/MusicManager",
                               "Core/AdManager"}) {
      ASSERT_NE(library.Instantiate(world, prefab, &error), nullptr) << prefab << ": " << error;
    }
    // For a scene other than the school the loader reports success and builds nothing, so a flow
    // that leaves the school does not fail for want of scene files.
    world.setSceneLoader([this](engine::World& wd, const std::string& name, std::string& why) {
      if (name != "KRV_School Scene") return true;
      wd.CreateObject("ProgressManager")->AddComponent<game::KRV_ProgressManager>();
      return library.Instantiate(wd, "Core/RunFlowHud", &why) != nullptr;
    });
    // Consent is not asked here: the ad network is started as the consent flow would.
    game::KRV_TallowInit::Instance->InitTallow();
    // The boot objects' first frame (the stored settings are loaded there) comes before the school.
    w.runFor(RunSpineWorld::kFrame);
    w.loadScene("KRV_School Scene");
    w.runFor(RunSpineWorld::kFrame);
    start = w.now();
  }

  // Calls the button's Press directly, without a pointer, so what is tested is the action bound to
  // it in the prefab. A failed assertion leaves only this helper; the calling test goes on.
  void press(const std::string& path) {
    engine::GameObject* object = w.world().Find(path);
    ASSERT_NE(object, nullptr) << path;
    auto* button = object->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    button->Press();
  }

  // Must be declared before library, whose initialiser uses w.registry(): members are constructed
  // in the order of their declaration.
  RunSpineWorld w{{}, true};
  engine::SceneLibrary library{w.registry(), engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR)};
  double start = 0;
};

TEST_F(RunSpineContentTest, TheSchoolStartsDayOneWithTheGeneratedSoundAndTheMusic) {
  game::KRV_AudioManager* audio = game::KRV_AudioManager::instance;
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(w.world().Find("HUD/NewDayPanel")->GetComponent<engine::Image>()->getAlpha(), 1.0f);
  w.runUntil(start + 1.05);
  const auto days = w.eventsOf("day", {{"day", 1}, {"text", "Day 1"}});
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(w.eventsOf("sound", {{"name", "day"}}).size(), 1u);
  // The sound event only shows that a sound was requested; the channel's count shows that the clip
  // was found and is playing.
  EXPECT_EQ(audio->source->channel().oneShotCount(), 1u) << "the generated bell is sounding";
  EXPECT_EQ(w.eventsOf("music", {{"clip", "music_theme"}, {"action", "play"}}).size(), 1u);
  EXPECT_TRUE(game::KRV_MusicManager::instance->source->isPlaying());
  w.runUntil(start + 6.55);
  // Find is passed true because the panel is expected to be inactive by now.
  EXPECT_FALSE(w.world().Find("HUD/NewDayPanel", true)->activeSelf());
}

// Names must match the sound table letter for letter. EXPECT is used so that one run lists all the
// missing names and does not stop at the first.
TEST_F(RunSpineContentTest, TheSoundTableHoldsEveryNameTheGamePlays) {
  const std::vector<std::string> played{
      "button", "day", "hide", "grab", "elevator_button", "fallbody1", "fallbody2", "fallbody3", "ritual_animation",
      "grell_scream", "tension_1", "tension_2", "grellstep", "smash", "scream", "destroyHide", "tarareo1", "tarareo2",
      "tarareo3", "codeButton", "flickDoor", "locked_alrady", "unlock_box", "manivela", "gears", "generator_on",
      "pedestal", "remove_nail", "final_door_1", "final_door_2", "final_ending", "running", "shoot_gun", "reload_gun",
      "empty_slot", "caer_objeto_03"};
  for (const std::string& name : played) {
    EXPECT_NE(game::KRV_AudioManager::instance->GetClip(name), nullptr) << name;
  }
}

TEST_F(RunSpineContentTest, OfferButtonsAreBoundToTheRunFlow) {
  // The first day's panel is gone at 6.5 s, so the revive offer opens on a clear screen.
  w.runUntil(start + 7.0);
  w.call("KRV_GameUIController", "ShowRevivePanel");
  press("HUD/RevivePanel/DeclineButton");
  EXPECT_FALSE(w.world().Find("HUD/RevivePanel", true)->activeSelf());
  EXPECT_EQ(game::KRV_ProgressManager::instance->day, 2);

  // Setting the day directly skips to the point where the next new-day call brings up the offer to
  // watch an ad instead of another day.
  game::KRV_ProgressManager::instance->day = 5;
  w.runFor(9.0);
  w.call("KRV_GameUIController", "ShowNewDayPanel");
  press("HUD/WatchAdPanel/WatchButton");
  EXPECT_TRUE(w.world().Find("AdManager/LoadingAds")->activeSelf());
  w.runFor(7.5);  // the lead-in and the house ad
  // Watching to the end sets the flag that marks the extra day as taken. The next ShowNewDayPanel
  // call therefore makes no second offer: it records the run as lost and leads to the game-over
  // panel.
  EXPECT_TRUE(game::KRV_GameUIController::instance->Watchad);
  w.runFor(8.5);

  w.call("KRV_GameUIController", "ShowNewDayPanel");
  EXPECT_EQ(w.eventsOf("run", {{"outcome", "lost"}}).size(), 1u) << "the extra day was used";
  w.runFor(10.6);
  EXPECT_TRUE(w.world().Find("HUD/GameOverPanel")->activeSelf());
}

}  // namespace
