// The player's prefabs in a scene file: the player, the HUD and items loaded
// through the scene library with every registered component, played headless.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ComponentCatalog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/player/KRV_Touch_Control_Manager.h"
#include "game/links/StalkerLink.h"
#include "game/world/KRV_TakeableObject.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// A recorded stream event, stamped with the world time at which the listener received it and
// holding its own copy of the fields.
struct Event {
  double t;
  std::string name;
  nlohmann::ordered_json fields;
};

// Loads the room scene into a fresh world for each test and records its events and error logs from
// before the load, so tests can also check what happened while the scene started.
class PlayerRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    // These values are static and outlive a world, so without the resets one test's progress or
    // control settings would leak into the next.
    game::KRV_VariablesGlobales::ResetToDefaults();
    game::KRV_Touch_Control_Manager::ResetToDefaults();
    game::StalkerLink::Isrevive = false;
    app::registerAllComponents(registry);
    library = std::make_unique<engine::SceneLibrary>(registry, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the loaded
    // objects without checking them again.
    ASSERT_TRUE(library->loadIndex(&error)) << error;
    world = std::make_unique<engine::World>();
    world->log().setEchoToStderr(false);
    // The sink and the event listener below are attached before the scene loads, so errors and
    // events from loading are captured too. Both write into members of the fixture, which must
    // therefore outlive the world.
    world->log().addSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    world->service<engine::EventStream>().addListener([this](const std::string& name, const nlohmann::ordered_json& f) {
      events.push_back({world->time().time(), name, f});
    });
    world->service<engine::Input>().setScreenSize(1280, 720);
    world->service<engine::AudioSystem>().loadClips(engine::AudioSystem::defaultSoundsFolder());
    const std::filesystem::path room = std::filesystem::path(GRELL_PLAYER_TEST_DATA) / "PlayerRoom.json";
    // The loader ignores the requested scene name and always reads the room file. The path is
    // captured by value because the loader is kept after SetUp has returned.
    world->setSceneLoader([this, room](engine::World& w, const std::string&, std::string& why) {
      return library->loadFile(w, room, why);
    });
    // The school's scene name is used for the room, so code that asks for the current scene's name
    // treats it as the school.
    ASSERT_TRUE(world->LoadSceneNow("KRV_School Scene", &error)) << error;
    body = world->Find("Player/Body");
    ASSERT_NE(body, nullptr);
    player = body->GetComponent<game::KRV_PlayerController>();
    ui = game::KRV_GameUIController::instance;
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override {
    // The world goes first, while the lists its callbacks write to still exist. The globals are
    // reset afterwards, so nothing done during teardown can leave them changed.
    world.reset();
    game::KRV_VariablesGlobales::ResetToDefaults();
  }

  void runFor(double seconds) {
    // The small tolerance absorbs rounding in the summed steps. Two steps of 1/60 s could
    // otherwise end a hair short of 2/60 and cause a third.
    const double end = world->time().time() + seconds - 1e-6;
    while (world->time().time() < end) world->step(1.0f / 60);
  }
  void press(const char* key) {
    world->service<engine::Input>().injectKeyDown(key);
    // The key is held for two steps and then released for two, so the press and the release fall
    // in different frames and a following press counts as new.
    runFor(2.0 / 60);
    world->service<engine::Input>().injectKeyUp(key);
    runFor(2.0 / 60);
  }
  /// Turns the view to a point, as the automation's look_at does.
  void lookAt(const Vec3& point) {
    game::KRV_SimpleSmoothMouseLook* look = game::KRV_SimpleSmoothMouseLook::instance;
    const Vec3 to = point - player->eyesTrans->position();
    // Yaw is measured from +z towards +x, so a point equally far along both is at 45 degrees.
    // Pitch is negated because positive looks down: a point 1 m below the eyes and 1 m away gives
    // +45.
    look->desiredX = engine::math::kRad2Deg * std::atan2(to.x, to.z);
    look->desiredY = -engine::math::kRad2Deg * std::atan2(to.y, std::hypot(to.x, to.z));
    // Only the target angles were set above. The view needs this time to reach them before a test
    // asks what lies in front.
    runFor(0.5);
  }
  void teleport(const Vec3& p) {
    body->transform().setPosition(p);
    // Gives physics and triggers time to notice the new position before the caller checks
    // anything.
    runFor(0.2);
  }
  // Keeps events with this name whose fields contain every key in match with an equal value; extra
  // fields are ignored and an empty match accepts all. The field is converted to plain json first
  // so that both sides have the same type.
  std::vector<Event> eventsOf(const std::string& name, const nlohmann::json& match = nlohmann::json::object()) const {
    std::vector<Event> out;
    for (const Event& e : events) {
      if (e.name != name) continue;
      bool fits = true;
      for (auto it = match.begin(); it != match.end(); ++it) {
        if (!e.fields.contains(it.key()) || nlohmann::json(e.fields[it.key()]) != it.value()) fits = false;
      }
      if (fits) out.push_back(e);
    }
    return out;
  }

  // Members are destroyed in reverse order, so the registry outlives the library built on it. The
  // raw pointers further down refer to objects of the loaded scene and are invalid once the world
  // is reset.
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::SceneLibrary> library;
  std::unique_ptr<engine::World> world;
  std::vector<Event> events;
  std::vector<std::string> errors;
  GameObject* body = nullptr;
  game::KRV_PlayerController* player = nullptr;
  game::KRV_GameUIController* ui = nullptr;
};

TEST_F(PlayerRoom, TheDayStartsWithTheViewOfEveryDayAndTheControlsOfTheSchool) {
  runFor(1.2);
  ASSERT_EQ(eventsOf("player", {{"action", "control"}}).size(), 1u);
  const Vec3 view = world->Find("Player/CameraRig")->transform().eulerAngles();
  EXPECT_NEAR(view.x, 5, 0.01);
  EXPECT_NEAR(view.y, 185, 0.01);
  for (const char* shown : {"HUD/TouchControls/Stick", "HUD/TouchControls/CenterPoint", "HUD/TouchControls/PauseButton",
                            "HUD/TouchControls/StandupButton"}) {
    ASSERT_NE(world->Find(shown), nullptr) << shown;
  }
  for (const char* hidden : {"HUD/TouchControls/ActionButton", "HUD/TouchControls/ReleaseButton", "HUD/TouchControls/HideButton"}) {
    // Find passes over inactive objects, so a null result here means the button exists but is
    // switched off.
    EXPECT_EQ(world->Find(hidden), nullptr) << hidden << " is hidden";
  }
  EXPECT_TRUE(world->service<engine::Input>().cursorLockState() == engine::CursorLockMode::Locked)
      << "mouse-and-keyboard play locks the cursor";
  // gtest evaluates the streamed message only on failure, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PlayerRoom, PickUpAndDropWithTheKeysThenHideInTheWardrobe) {
  runFor(1.2);
  // Walk a little towards the items, then take the bottle with E and drop it with Q.
  world->service<engine::Input>().injectKeyDown("W");
  runFor(0.3);
  world->service<engine::Input>().injectKeyUp("W");
  runFor(0.5);
  GameObject* bottle = world->Find("Bottle");
  ASSERT_NE(bottle, nullptr);
  lookAt(bottle->transform().position());
  // Without a target in front, E would pick up nothing, so the test stops here instead of failing
  // later with a less useful message.
  ASSERT_TRUE(player->hasTouchableInFront);
  press("E");
  ASSERT_EQ(eventsOf("item", {{"object", "Bottle"}, {"action", "taken"}, {"id", 7}}).size(), 1u);
  EXPECT_TRUE(player->hasObjectOnHand);
  ASSERT_NE(world->Find("HUD/TouchControls/ReleaseButton"), nullptr);
  press("Q");
  EXPECT_EQ(eventsOf("item", {{"object", "Bottle"}, {"action", "released"}}).size(), 1u);
  EXPECT_FALSE(player->hasObjectOnHand);
  // Time for the bottle to fall from the hand to the floor before its height is checked.
  runFor(2.0);
  EXPECT_LT(bottle->transform().position().y, 0.2f) << "it lies on the floor again";

  // The wardrobe: open it from the front, step in, close it from inside.
  GameObject* panel = world->Find("Wardrobe/Leaf/Panel");
  ASSERT_NE(panel, nullptr);
  // First outside at x = 3, then inside at x = 4.05. Jumping skips the walk through the doorway,
  // so the door must have finished opening before the second jump.
  teleport({3.0f, 0.705f, 0.0f});
  lookAt(panel->transform().position());
  ASSERT_TRUE(player->hasTouchableInFront);
  press("E");
  runFor(1.5);
  teleport({4.05f, 0.705f, 0.0f});
  // Being inside is not enough: the player counts as hidden only once the door is closed as well.
  EXPECT_FALSE(player->isHidden) << "inside with the door open";
  lookAt(panel->transform().position());
  ASSERT_TRUE(player->hasTouchableInFront) << "the open leaf is within reach from inside";
  press("E");
  runFor(1.5);
  EXPECT_TRUE(player->isHidden);
  EXPECT_EQ(eventsOf("player", {{"action", "hidden"}}).size(), 1u);
  // The panel has swung shut since the last look, so the view must be aimed at it again before E
  // can reach it.
  lookAt(panel->transform().position());
  press("E");
  // Shorter than the earlier waits because hiding ends when the door starts to open, not when it
  // is fully open.
  runFor(0.5);
  EXPECT_FALSE(player->isHidden);
  EXPECT_EQ(eventsOf("player", {{"action", "unhidden"}}).size(), 1u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
