/*
 * Builds a world where the real Grell, made from its prefab, meets doors, walls and a player kept
 * far away. The constructor resets static state, registers the full component catalog and loads
 * the school scene through a loader that calls build(), then steps 0.2 s so that the Grell's own
 * reset is over before a test moves it. build() makes the floor, audio, player and Grell, then
 * runs the test's layout callback. Tests place the Grell by its feet, send it to a marker and read
 * its state changes from the recorded events.
 */
#include "GrellDoorWorld.h"

#include <gtest/gtest.h>

#include "app/ComponentCatalog.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/links/StalkerLink.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/links/DoorStalkerLink.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_PositionsController.h"
#include "tests/support/SilentClip.h"

namespace doortest {

namespace {

// Used twice: the constructor adds a silent clip for each name to the audio library, and build()
// enters the same names in the manager's table.
const char* const kSounds[] = {"door_open", "door_close", "locker_open", "locker_close", "flickDoor", "locked_alrady",
                               "tarareo1",  "tarareo2",   "tarareo3",    "grellstep",    "scream",    "smash"};

using testsupport::silentClip;

// The offset is local to the parent, so the new object keeps its place on the body when the body
// moves.
engine::GameObject* child(engine::World& w, engine::GameObject& parent, const char* name, const engine::Vec3& local) {
  engine::GameObject* o = w.CreateObject(name, &parent.transform());
  o->transform().setLocalPosition(local);
  return o;
}

}  // namespace

// The real Grell is reachable through its own instance pointer as well as the two links, so all
// three have to be clear.
void expectGrellStaticsClear(const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(game::KRV_ZombieBehaviour::instance, nullptr);
  EXPECT_EQ(game::StalkerLink::instance, nullptr);
  EXPECT_EQ(game::DoorStalkerLink::instance, nullptr);
  EXPECT_EQ(game::KRV_PlayersManager::instance, nullptr);
  EXPECT_EQ(game::KRV_AudioManager::instance, nullptr);
  EXPECT_EQ(game::KRV_PositionsController::instance, nullptr);
}

// The parameter is moved from here, so everything below reads options_ instead.
GrellDoorWorld::GrellDoorWorld(Options options) : options_(std::move(options)) {
  expectGrellStaticsClear("before the world");
  game::KRV_VariablesGlobales::ResetToDefaults();
  game::KRV_VariablesGlobales::difficultyMode = options_.difficulty;
  // Statics outlive a world, so this flag and the scene name get known values before any component
  // can read them.
  game::StalkerLink::Isrevive = false;
  game::KRV_PlayerController::currentscanename = game::KRV_ZombieBehaviour::kSchoolScene;

  registry_ = std::make_unique<engine::ComponentRegistry>();
  app::registerAllComponents(*registry_);
  library_ = std::make_unique<engine::SceneLibrary>(*registry_,
                                                    engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
  std::string error;
  EXPECT_TRUE(library_->loadIndex(&error)) << error;

  world_ = std::make_unique<engine::World>();
  world_->log().setEchoToStderr(false);
  world_->random().setSeed(options_.seed);
  world_->service<engine::Application>().openStore("");
  // Recording starts before the scene loads, so the Grell's start-up and first reset are part of
  // what grellStates() returns.
  events_.listenTo(*world_);
  auto& audio = world_->service<engine::AudioSystem>();
  for (const char* name : kSounds) audio.clips().add(silentClip(name, 0.5));

  // The five names put the school scene at index 4, the same place it has in the music tests.
  world_->setBuildTable({"Boot", "StartMenu", "MainMenu", "KRV_Intro", "KRV_School Scene"});
  world_->setSceneLoader([this](engine::World&, const std::string&, std::string&) {
    build();
    return true;
  });
  EXPECT_TRUE(world_->LoadSceneNow("KRV_School Scene", &error)) << error;
  // The Grell resets itself 0.1 s after its first frame.
  step(0.2f);
}

GrellDoorWorld::~GrellDoorWorld() {
  // Ending the world lets its objects clear their static pointers before the check. The scene name
  // belongs to no object, so it is cleared by hand.
  world_.reset();
  game::KRV_PlayerController::currentscanename.clear();
  expectGrellStaticsClear("after the world");
}

void GrellDoorWorld::build() {
  engine::World& w = *world_;
  engine::GameObject* floor = w.CreateObject("Floor");
  floor->setTag("Floor");
  floor->transform().setPosition({0, -0.5f, 0});
  // The floor option is a plan size: its y becomes the depth along z, so (20, 12) gives a box of
  // 20 by 1 by 12 with its top at y = 0.
  const engine::Vec3 size(options_.floor.x, 1, options_.floor.y);
  floor->AddComponent<engine::BoxCollider>()->size = size;
  floor->AddComponent<engine::NavGeometry>()->size = size;

  engine::GameObject* audio = w.CreateObject("AudioManager");
  auto* source = audio->AddComponent<engine::AudioSource>();
  auto* manager = audio->AddComponent<game::KRV_AudioManager>();
  manager->source = source;
  for (const char* name : kSounds) manager->clips.push_back({name, 1.0f, nullptr});

  buildPlayer();
  buildGrell();
  // Comes last so the callback can already use the Grell, the player and spawn(). It still runs
  // inside the scene load, so what it adds is there for the first frame.
  if (options_.layout) options_.layout(*this);
}

void GrellDoorWorld::buildGrell() {
  engine::SceneLibrary::SpawnOptions o;
  // ResetGrell leaves it where the test puts it.
  o.parameters = {{"cantAttack", true}, {"sight", 15}};
  std::string error;
  engine::GameObject* g = library_->Instantiate(*world_, "Grell/Grell", o, &error);
  ASSERT_NE(g, nullptr) << error;
  grell_ = g->GetComponent<game::KRV_ZombieBehaviour>();
  ASSERT_NE(grell_, nullptr);
}

void GrellDoorWorld::buildPlayer() {
  engine::World& w = *world_;
  engine::GameObject* body = w.CreateObject("Player");
  body->setTag("Player");
  // Far beyond the sight range until a test brings him in.
  body->transform().setPosition({200, 0.7f, 200});
  player_ = body->AddComponent<game::KRV_MyController>();
  // Feet and eyes are plain child objects at the controller's standing heights, linked before the
  // player's first frame.
  player_->feetPosition = &child(w, *body, "Feet", {0, game::KRV_MyController::kStandFeetY, 0})->transform();
  player_->eyesTrans = &child(w, *body, "Eyes", {0, game::KRV_MyController::kStandEyesY, 0})->transform();
  auto* players = w.CreateObject("PlayersManager")->AddComponent<game::KRV_PlayersManager>();
  players->child = player_;
}

engine::GameObject* GrellDoorWorld::wall(const engine::Vec3& center, const engine::Vec3& size) {
  engine::GameObject* o = world_->CreateObject("Wall");
  o->transform().setPosition(center);
  o->AddComponent<engine::BoxCollider>()->size = size;
  auto* nav = o->AddComponent<engine::NavGeometry>();
  nav->size = size;
  // Gives the navmesh the same box as the collider but marks it as not walkable, so the top of a
  // wall is no floor to path over.
  nav->walkable = false;
  return o;
}

// Makes two walls along x at depth z, open between them over the full height. With x0 = -5, x1 =
// 5, doorX = 1 and gap = 1 the opening runs from 0.5 to 1.5: the left wall is 5.5 long around x =
// -2.25, the right one 3.5 long around x = 3.25. The opening must lie strictly between x0 and x1,
// or a wall gets a zero or negative length.
void GrellDoorWorld::wallWithDoorway(float z, float x0, float x1, float doorX, float gap) {
  constexpr float kThick = 0.2f;
  constexpr float kHigh = 2.6f;
  const float left = doorX - gap / 2;
  const float right = doorX + gap / 2;
  wall({(x0 + left) / 2, kHigh / 2, z}, {left - x0, kHigh, kThick});
  wall({(right + x1) / 2, kHigh / 2, z}, {x1 - right, kHigh, kThick});
}

engine::GameObject* GrellDoorWorld::spawn(const std::string& prefab, const engine::Vec3& position,
                                         const nlohmann::json& parameters, float yawDegrees) {
  engine::SceneLibrary::SpawnOptions o;
  // With spawned_ at 2, "Doors/Locker" becomes "Locker3", so two instances of one prefab can be
  // told apart by name.
  o.name = prefab.substr(prefab.find('/') + 1) + std::to_string(++spawned_);
  o.position = position;
  o.eulerAngles = engine::Vec3(0, yawDegrees, 0);
  o.parameters = parameters;
  std::string error;
  engine::GameObject* root = library_->Instantiate(*world_, prefab, o, &error);
  EXPECT_NE(root, nullptr) << error;
  return root;
}

// A bare transform with neither collider nor navmesh geometry, so it can serve as a goal without
// standing in the way.
engine::Transform* GrellDoorWorld::marker(const std::string& name, const engine::Vec3& position) {
  engine::GameObject* o = world_->CreateObject(name);
  o->transform().setPosition(position);
  return &o->transform();
}

game::KRV_OpenCloseBehaviour* GrellDoorWorld::door(engine::GameObject* root, const std::string& path) {
  // A missing root, path or component gives null without failing the test, so the caller has to
  // check the result.
  if (!root) return nullptr;
  engine::Transform* t = root->transform().find(path);
  return t ? t->gameObject().GetComponent<game::KRV_OpenCloseBehaviour>() : nullptr;
}

void GrellDoorWorld::placeGrell(const engine::Vec3& feet, float yawDegrees) {
  // Teleport places the root, not the feet, so the feet's local offset is taken away first: feet
  // at local y = -0.9 raise the root by 0.9. The offset is not turned by the yaw, so this is exact
  // when the feet sit straight below the root.
  const engine::Vec3 offset = grell_->feetPosition ? -grell_->feetPosition->localPosition() : engine::Vec3(0);
  // The extra 0.05 starts the Grell just above the floor instead of touching or cutting into it.
  grell_->Teleport(feet + offset + engine::Vec3(0, 0.05f, 0));
  // Drops the old goal, which would otherwise lead the Grell away from its new place.
  grell_->ClearDestination();
  grell_->transform().setEulerAngles({0, yawDegrees, 0});
  // Brings the colliders to the new pose at once, so a physics query made before the next step
  // finds the Grell there.
  world_->service<engine::PhysicsWorld>().SyncTransforms();
}

void GrellDoorWorld::patrolTo(engine::Transform& goal) {
  // The goal must be set first, as it is what the walk heads for. It is handed over as a pointer,
  // so the marker has to stay alive while the Grell uses it.
  grell_->currentRandomPoint = &goal;
  grell_->StartRandomWay();
}

engine::Vec3 GrellDoorWorld::grellFeet() const {
  // Falls back to the root position when the prefab links no feet, matching the zero offset in
  // placeGrell.
  return grell_->feetPosition ? grell_->feetPosition->position() : grell_->transform().position();
}

std::vector<std::string> GrellDoorWorld::grellStates() const {
  std::vector<std::string> out;
  for (const GrellEvent& e : eventsNamed("grell")) {
    // Gives one "from>to" string for each state change, in recorded order; unlike the door strings
    // it has no "by" part.
    out.push_back(e.fields["from"].get<std::string>() + ">" + e.fields["state"].get<std::string>());
  }
  return out;
}

}  // namespace doortest
