/*
 * Plays the first two days from the game's own prefabs, steered by a JSON script with one command
 * per line. The script runner sends its commands to a small host, which passes calls to the
 * component registry and refuses what it does not support. The test loop alternates runner updates
 * with world frames, and the recorded events are then checked against the expected times. The
 * prefab index has to be loaded first and the scene loader replaced before the school is loaded.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "RunSpineWorld.h"
#include "app/ScriptHost.h"
#include "app/ScriptRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_ProgressManager.h"

namespace {

using test::RunSpineWorld;

// Enough of the executable's automation host for scripts that wait, watch and
// call bindable operations; the player-facing commands are not needed here.
class CallOnlyHost : public app::ScriptHost {
 public:
  // Keeps only a reference, so the world must outlive the host.
  explicit CallOnlyHost(RunSpineWorld& w) : w_(w) {}
  engine::World& world() override { return w_.world(); }
  void setKey(const std::string&, bool) override {}
  bool isKnownKey(const std::string&) const override { return false; }
  void addMouseDelta(float, float) override {}
  void pointer(int, app::PointerPhase, engine::Vec2) override {}
  std::optional<engine::Vec2> screenPointOf(engine::GameObject&) override { return std::nullopt; }
  bool call(engine::GameObject* object, const std::string& component, const std::string& op, const nlohmann::json& args,
            std::string& reason) override {
    // With an object, the component must be on that object; without one, the first match in the
    // whole world is used. Either kind of failure leaves its text in reason, so the script can
    // report why a command did not work.
    engine::Component* target = object ? w_.registry().findComponent(*object, component)
                                       : w_.registry().findFirst(w_.world(), component);
    if (!target) {
      reason = "no " + component;
      return false;
    }
    return w_.registry().call(*target, op, args, &reason);
  }
  bool set(engine::GameObject&, const std::string&, const std::string&, const nlohmann::json&,
           std::string& reason) override {
    return unavailable(reason);
  }
  bool inspect(engine::GameObject&, const std::string&, nlohmann::ordered_json&, std::string& reason) override {
    return unavailable(reason);
  }
  bool teleportPlayer(const engine::Vec3&, std::string& reason) override { return unavailable(reason); }
  bool lookAt(const engine::Vec3&, std::string& reason) override { return unavailable(reason); }
  // This one reports a status instead of a bool, so the helper is called just for its reason text.
  WalkStatus walkToward(const engine::Vec3&, std::string& reason) override {
    unavailable(reason);
    return WalkStatus::Failed;
  }
  void stopWalking() override {}
  bool screenshot(const std::string&, std::string& reason) override { return unavailable(reason); }
  void requestQuit(int code) override { quitCode = code; }

  // Negative means that no quit was asked for; the test loop ends as soon as a script sets a code
  // of 0 or more.
  int quitCode = -1;

 private:
  static bool unavailable(std::string& reason) {
    reason = "not available in this test host";
    return false;
  }
  RunSpineWorld& w_;
};

// The school as a headless run starts it (the boot prefabs first, then the
// school), driven by a script through the automation interface.
TEST(ScriptedSchoolTest, FirstDayTextComesAtOneSecondAndGoesAtSixAndAHalf) {
  // The registry needs the engine's components here, because the prefab files name them.
  RunSpineWorld w({}, true);
  engine::SceneLibrary library(w.registry(), engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
  std::string error;
  ASSERT_TRUE(library.loadIndex(&error)) << error;
  engine::World& world = w.world();
  world.service<engine::AudioSystem>().loadClips(engine::AudioSystem::defaultSoundsFolder());
  world.service<engine::Application>().launchScene = "KRV_School Scene";
  for (const char* prefab : {"Core/GameManager", "Core/TransitionManager", "Core/AudioManager", "Core/MusicManager",
                             "Core/AdManager"}) {
    ASSERT_NE(library.Instantiate(world, prefab, &error), nullptr) << prefab << ": " << error;
  }
  // Replaces the loader set by the RunSpineWorld constructor, so buildSchool does not run and
  // w.school() stays empty; the panels come from the HUD prefab. The scene name is ignored. The
  // progress manager is created before the HUD, the same order as in buildSchool.
  world.setSceneLoader([&library](engine::World& wd, const std::string&, std::string& why) {
    wd.CreateObject("ProgressManager")->AddComponent<game::KRV_ProgressManager>();
    return library.Instantiate(wd, "Core/RunFlowHud", &why) != nullptr;
  });
  w.loadScene("KRV_School Scene");

  CallOnlyHost host(w);
  app::ScriptRunner runner(host);
  // The watch comes first so that the panel's changes are reported as active events, which the
  // third command waits for. Each timeout leaves some room: the first text is due at 1 s with 2
  // allowed, the panel goes 5.5 s later with 10 allowed, and the second text comes after 3 s with
  // 4 allowed.
  std::istringstream script(R"({"watch": "HUD/NewDayPanel"}
{"wait_until": {"event": "day", "day": 1, "text": "Day 1"}, "timeout": 2}
{"wait_until": {"event": "active", "object": "HUD/NewDayPanel", "shown": false}, "timeout": 10}
{"call": "ShowNewDayPanel", "component": "KRV_GameUIController", "object": "HUD"}
{"wait_until": {"event": "day", "day": 2, "text": "Day 2"}, "timeout": 4}
)");
  ASSERT_TRUE(runner.load(script, error)) << error;
  // The script acts before each step, so a command takes effect in the frame that follows it. The
  // waits add up to at most 16 s, so the 60 s limit only stops a script that hangs.
  while (!runner.finished() && host.quitCode < 0 && w.now() < 60) {
    runner.update();
    world.step(RunSpineWorld::kFrame);
  }
  ASSERT_TRUE(runner.finished());
  // Finished alone is not success, so failure is checked separately.
  EXPECT_FALSE(runner.failed());
  EXPECT_TRUE(w.eventsOf("script", {{"status", "failed"}}).empty());

  const auto firstDay = w.eventsOf("day", {{"day", 1}});
  ASSERT_EQ(firstDay.size(), 1u);
  // The tolerance is slightly more than one frame of 0.0167 s.
  EXPECT_NEAR(firstDay[0].t, 1.0, 0.02);
  // One sound for each of the two days; the first must come together with the first text.
  ASSERT_EQ(w.eventsOf("sound", {{"name", "day"}}).size(), 2u);
  EXPECT_NEAR(w.eventsOf("sound", {{"name", "day"}})[0].t, 1.0, 0.02);
  ASSERT_FALSE(w.eventsOf("analytics", {{"name", "on_died"}}).empty());
  EXPECT_NEAR(w.eventsOf("analytics", {{"name", "on_died"}})[0].t, 1.0, 0.02);
  const auto hidden = w.eventsOf("active", {{"object", "HUD/NewDayPanel"}, {"shown", false}});
  ASSERT_FALSE(hidden.empty());
  EXPECT_NEAR(hidden[0].t, 6.5, 0.03);
}

}  // namespace
