/*
 * Builds a small world for door tests and gives them ways to spawn, look up, hold and observe
 * things. The constructor resets the static game state, loads the content index, then loads a
 * scene whose loader calls build() to create the floor, managers, player and optional Grell in
 * code; one frame lets them start. Managers are reached through static instance pointers, so one
 * such world may live at a time, and both constructor and destructor check that those pointers are
 * null. The last methods turn the recorded events into short strings for tests to compare.
 */
#include "DoorTestWorld.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/scene/register/EngineComponents.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_DoorsManager.h"
#include "game/world/KRV_KeyTriggerDisable.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/RegisterDoorComponents.h"
#include "game/world/puzzles/RegisterPuzzleComponents.h"
#include "game/world/RegisterTouchableComponents.h"
#include "tests/support/SilentClip.h"

namespace doortest {

namespace {

// The sounds doors name in their prefabs and the ones they play by name.
const char* const kLibrarySounds[] = {"door_open",  "door_close",    "drawer_open",   "drawer_close",
                                      "locker_open", "locker_close", "shutter_open",  "shutter_close",
                                      "flickDoor",  "locked_alrady", "unlock_box",    "manivela"};
// A subset of kLibrarySounds, and it should stay one: build() enters these names in the manager's
// table with a null clip, while the silent clip of the same name sits in the audio library.
const char* const kTableSounds[] = {"flickDoor", "locked_alrady", "unlock_box", "manivela"};

using testsupport::silentClip;

}  // namespace

// The trace adds the moment to each failure, which tells a pointer left by an earlier test from
// one that this world left behind.
void expectStaticsClear(const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(game::StalkerLink::instance, nullptr);
  EXPECT_EQ(game::DoorStalkerLink::instance, nullptr);
  EXPECT_EQ(game::KRV_PlayersManager::instance, nullptr);
  EXPECT_EQ(game::KRV_AudioManager::instance, nullptr);
  EXPECT_EQ(game::KRV_MessagesManager::instance, nullptr);
  EXPECT_EQ(game::KRV_DoorsManager::instance, nullptr);
  EXPECT_EQ(game::KRV_KeyTriggerDisable::Instance, nullptr);
}

// ---- Stand-ins -------------------------------------------------------------------------

void FakeGrell::Awake() {
  // Both are needed: the two links are separate base classes, each with a static pointer of its
  // own.
  game::StalkerLink::instance = this;
  game::DoorStalkerLink::instance = this;
}

void FakeGrell::OnDestroy() {
  // Clears a pointer only while it is still this object's, so a later instance that has replaced
  // it stays registered.
  if (game::StalkerLink::instance == this) game::StalkerLink::instance = nullptr;
  if (game::DoorStalkerLink::instance == this) game::DoorStalkerLink::instance = nullptr;
}

Vec3 FakeGrell::stalkerPosition() const { return transform().position(); }
Vec3 FakeGrell::headPoint() const { return transform().position() + Vec3(0, 1.7f, 0); }
double FakeGrell::now() const { return world().time().time(); }

// ---- The world -----------------------------------------------------------------------------

DoorTestWorld::DoorTestWorld(Options options) : options_(options) {
  expectStaticsClear("before the world");
  // Must come before the difficulty is set, or the reset could overwrite the value the test asked
  // for.
  game::KRV_VariablesGlobales::ResetToDefaults();
  game::KRV_VariablesGlobales::difficultyMode = options_.difficulty;

  registry_ = std::make_unique<engine::ComponentRegistry>();
  // Four sets are registered here, not the whole game catalog, so a prefab that needs a component
  // from another set does not belong in this world.
  engine::registerEngineComponents(*registry_);
  game::registerTouchableComponents(*registry_);
  game::registerDoorComponents(*registry_);
  game::registerPuzzleComponents(*registry_);
  library_ = std::make_unique<engine::SceneLibrary>(
      *registry_, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
  std::string error;
  // ASSERT macros return from the function and cannot be used in a constructor, so a failure is
  // reported here and set-up goes on.
  EXPECT_TRUE(library_->loadIndex(&error)) << error;

  world_ = std::make_unique<engine::World>();
  world_->log().setEchoToStderr(false);
  world_->random().setSeed(options_.seed);
  world_->service<engine::Application>().openStore("");
  // Listening starts before the scene loads, so start-up events are recorded too. A test that
  // wants only its own calls clearEvents() first.
  events_.listenTo(*world_);
  auto& audio = world_->service<engine::AudioSystem>();
  for (const char* name : kLibrarySounds) audio.clips().add(silentClip(name, 0.5));

  world_->setBuildTable({"Doors"});
  // Runs inside LoadSceneNow below. build() uses world_, which is already set by then.
  world_->setSceneLoader([this](engine::World&, const std::string&, std::string&) {
    build();
    return true;
  });
  EXPECT_TRUE(world_->LoadSceneNow("Doors", &error)) << error;
  frames(1);
}

DoorTestWorld::~DoorTestWorld() {
  // Destroying the world runs the OnDestroy methods that clear the statics, so it must come before
  // the check. It also ends the world while events_ is still alive; left to the members' own
  // order, events_ would go first.
  world_.reset();
  expectStaticsClear("after the world");
}

void DoorTestWorld::build() {
  engine::World& w = *world_;
  engine::GameObject* floor = w.CreateObject("Floor");
  floor->setTag("Floor");
  // The box is 1 high, so a centre at -0.5 puts its top at y = 0. It reaches 10 to each side, and
  // the navmesh geometry gets the same size.
  floor->transform().setPosition({0, -0.5f, 0});
  floor->AddComponent<engine::BoxCollider>()->size = {20, 1, 20};
  floor->AddComponent<engine::NavGeometry>()->size = {20, 1, 20};

  engine::GameObject* audio = w.CreateObject("AudioManager");
  auto* source = audio->AddComponent<engine::AudioSource>();
  auto* sounds = audio->AddComponent<game::KRV_AudioManager>();
  sounds->source = source;
  for (const char* name : kTableSounds) sounds->clips.push_back({name, 1.0f, nullptr});

  engine::GameObject* hud = w.CreateObject("Messages");
  engine::GameObject* line = w.CreateObject("Line", &hud->transform());
  auto* messages = hud->AddComponent<game::KRV_MessagesManager>();
  messages->label = line->AddComponent<engine::Text>();

  engine::GameObject* body = w.CreateObject("Player");
  body->setTag("Player");
  body->transform().setPosition({0, 0.7f, -5});
  player_ = body->AddComponent<game::KRV_MyController>();
  engine::GameObject* hand = w.CreateObject("Hand", &body->transform());
  hand->transform().setLocalPosition({0.2f, 0.3f, 0.4f});
  // A child of the body, so the place where an item is held moves along with the player.
  player_->objectPosition = &hand->transform();
  auto* players = w.CreateObject("PlayersManager")->AddComponent<game::KRV_PlayersManager>();
  players->child = player_;

  // Without it grell() returns null and both stalker links stay null, the state of a door with no
  // Grell about.
  if (options_.grell) {
    engine::GameObject* g = w.CreateObject("Grell");
    g->transform().setPosition({0, 0, 6});
    grell_ = g->AddComponent<FakeGrell>();
  }
}

engine::GameObject* DoorTestWorld::spawn(const std::string& prefab, const Vec3& position,
                                        const nlohmann::json& parameters, const nlohmann::json& overrides,
                                        float yawDegrees) {
  engine::SceneLibrary::SpawnOptions options;
  // Drops the folder and adds a running number: the first "Doors/Door" becomes "Door1". Without a
  // slash, find gives npos, adding 1 wraps to 0 and the whole name is kept. Distinct names matter
  // because doorChanges picks events by object path.
  options.name = prefab.substr(prefab.find('/') + 1) + std::to_string(++spawned_);
  options.position = position;
  options.eulerAngles = Vec3(0, yawDegrees, 0);
  options.parameters = parameters;
  options.overrides = overrides;
  std::string error;
  engine::GameObject* root = library_->Instantiate(*world_, prefab, options, &error);
  EXPECT_NE(root, nullptr) << error;
  return root;
}

game::KRV_OpenCloseBehaviour* DoorTestWorld::door(engine::GameObject* root, const std::string& path) {
  // spawn has already reported the failure, so a null root passes through without a second one.
  if (!root) return nullptr;
  engine::Transform* t = root->transform().find(path);
  EXPECT_NE(t, nullptr) << path;
  return t ? t->gameObject().GetComponent<game::KRV_OpenCloseBehaviour>() : nullptr;
}

game::KRV_OpenCloseBehaviour* DoorTestWorld::makeDoor(const nlohmann::json& parameters, const Vec3& position) {
  game::KRV_OpenCloseBehaviour* d = door(spawn("Doors/Door", position, parameters));
  // The door sets itself up in its first frame, so it is ready only after this.
  frames(1);
  EXPECT_TRUE(d && d->initialized);
  return d;
}

game::KRV_TakeableObject* DoorTestWorld::holdItem(int id, const std::string& name) {
  engine::GameObject* o = world_->CreateObject(name);
  o->setTag("Takeable");
  o->transform().setPosition({0, 0.5f, -4});
  o->AddComponent<engine::BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
  o->AddComponent<engine::Rigidbody>();
  auto* item = o->AddComponent<game::KRV_TakeableObject>();
  item->id = id;
  // The item needs its id before this frame, and the frame before it is touched, so that it has
  // started by then.
  frames(1);
  item->Touched(true, false);
  EXPECT_TRUE(player_->hasObjectOnHand);
  EXPECT_EQ(player_->objectOnHand.get(), item);
  return item;
}

void DoorTestWorld::frames(int n) {
  for (int i = 0; i < n; ++i) world_->step(kFrame);
}

// Gives message keys, not the translated text, in the order they were shown.
std::vector<std::string> DoorTestWorld::messages() const {
  std::vector<std::string> out;
  for (const Event& e : eventsNamed("message")) out.push_back(e.fields["key"].get<std::string>());
  return out;
}

std::vector<std::string> DoorTestWorld::sounds() const {
  std::vector<std::string> out;
  for (const Event& e : eventsNamed("sound")) out.push_back(e.fields["name"].get<std::string>());
  return out;
}

std::vector<std::string> DoorTestWorld::doorChanges(const std::string& objectPath) const {
  std::vector<std::string> out;
  for (const Event& e : eventsNamed("door")) {
    // The path must match exactly, so changes of other doors in the same world are left out.
    if (e.fields["object"] != objectPath) continue;
    out.push_back(e.fields["from"].get<std::string>() + ">" + e.fields["state"].get<std::string>() + " " +
                  e.fields["by"].get<std::string>());
  }
  return out;
}

}  // namespace doortest
