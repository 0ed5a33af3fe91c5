/*
 * Builds the small school in which the Grell tests run and takes it down again. The constructor
 * clears the global game state, then loads a scene whose loader calls build(), which lays the
 * floor, managers, areas, player and Grell and keeps raw pointers to them. The world owns those
 * objects, so the pointers hold just as long as world_ does. The place and add helpers change the
 * scene afterwards, and those that move or add colliders end with sync() so that the next ray or
 * overlap query sees the change. Static instances are checked before the world is made and after
 * it is gone, which keeps one test from leaking into the next.
 */
#include "GrellTestWorld.h"

#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/links/StalkerLink.h"
#include "game/links/GrellRitualLink.h"
#include "game/stalker/KRV_GrellAnimation.h"
#include "game/stalker/KRV_ZombieAnimationController.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/links/DoorStalkerLink.h"
#include "game/world/KRV_ItemsManager.h"
#include "game/world/KRV_PositionBehaviour.h"
#include "game/world/KRV_PositionsController.h"
#include "tests/support/SilentClip.h"

namespace test {

namespace {

// Clip names given to the model's Animation in buildGrell. Tests ask for some of them by name,
// such as KRV_run1 and KRV_walk, so a renamed clip has to change here too.
const char* const kGrellClips[] = {"KRV_idle1",     "KRV_idle2",       "KRV_idle3",      "KRV_walk",
                                   "KRV_run1",      "KRV_crawl",       "KRV_crawl_idle", "KRV_attack",
                                   "KRV_crawl_attack", "KRV_look_around", "KRV_start_pray", "KRV_idle_pray",
                                   "KRV_open",      "KRV_open_inside", "KRV_YsoldeDie"};

// Used twice: the constructor registers a silent clip under each name, and build() lists the same
// names in the audio manager. Keeping one list stops the two from drifting apart.
const char* const kSounds[] = {"scream", "grellstep", "smash", "destroyHide", "tarareo1", "tarareo2", "tarareo3",
                               "day", "grell_scream", "tension_1", "tension_2"};

using testsupport::silentClip;

// The offset is local to the parent, so the new object follows when the parent is moved or turned.
engine::GameObject* child(engine::World& w, engine::GameObject& parent, const char* name, const engine::Vec3& local) {
  engine::GameObject* o = w.CreateObject(name, &parent.transform());
  o->transform().setLocalPosition(local);
  return o;
}

// Collider and navigation geometry get the same size, so what physics treats as solid and what the
// mesh is built from agree.
engine::GameObject* solidBox(engine::World& w, const char* name, const engine::Vec3& center, const engine::Vec3& size,
                             bool walkable) {
  engine::GameObject* o = w.CreateObject(name);
  o->transform().setPosition(center);
  o->AddComponent<engine::BoxCollider>()->size = size;
  auto* nav = o->AddComponent<engine::NavGeometry>();
  nav->size = size;
  nav->walkable = walkable;
  return o;
}

}  // namespace

// Uses EXPECT and not ASSERT, so one run reports every instance left behind. The trace adds to
// each failure whether it was found before or after the world.
void expectGrellStaticsClear(const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(game::KRV_ZombieBehaviour::instance, nullptr);
  EXPECT_EQ(game::StalkerLink::instance, nullptr);
  EXPECT_EQ(game::DoorStalkerLink::instance, nullptr);
  EXPECT_EQ(game::GrellRitualLink::instance, nullptr);
  EXPECT_EQ(game::KRV_PositionsController::instance, nullptr);
  EXPECT_EQ(game::KRV_ItemsManager::instance, nullptr);
  EXPECT_EQ(game::KRV_PlayersManager::instance, nullptr);
  EXPECT_EQ(game::KRV_GameUIController::instance, nullptr);
  EXPECT_EQ(game::KRV_ProgressManager::instance, nullptr);
  EXPECT_EQ(game::KRV_AudioManager::instance, nullptr);
}

// The order matters: globals first, then the world and its services, then the scene loader, and
// the load last. grell_ and player_ are null until LoadSceneNow has run build().
GrellTestWorld::GrellTestWorld(Options options) : options_(options) {
  expectGrellStaticsClear("before the world");
  // Has to come before the difficulty is set, because resetting afterwards could overwrite the
  // option.
  game::KRV_VariablesGlobales::ResetToDefaults();
  game::KRV_VariablesGlobales::difficultyMode = options_.difficulty;
  game::StalkerLink::Isrevive = false;
  // The player's controller records the scene it starts in; this fixture's body is the plain
  // state controller, so the name is set the way the school would set it.
  game::KRV_PlayerController::currentscanename = game::KRV_ZombieBehaviour::kSchoolScene;

  world_ = std::make_unique<engine::World>();
  world_->log().setEchoToStderr(false);
  world_->service<engine::Application>().openStore("");
  // Listening starts before the scene is loaded, so events raised while it is being built are not
  // missed.
  events_.listenTo(*world_);
  auto& audio = world_->service<engine::AudioSystem>();
  for (const char* name : kSounds) audio.clips().add(silentClip(name, 1.0));

  world_->setBuildTable({"Boot", "StartMenu", "MainMenu", "KRV_Intro", "KRV_School Scene"});
  // The scene name is ignored: whatever scene is asked for, this fixture gets built.
  world_->setSceneLoader([this](engine::World&, const std::string&, std::string&) {
    build();
    return true;
  });
  std::string error;
  // A constructor cannot use ASSERT, which returns from the function, so a failed load is reported
  // and the constructor carries on.
  EXPECT_TRUE(world_->LoadSceneNow("KRV_School Scene", &error)) << error;
  // The Grell resets itself 0.1 s after its first frame.
  step(0.2f);
}

GrellTestWorld::~GrellTestWorld() {
  // Destroyed by hand because members would otherwise outlive the destructor's body, and the check
  // below would still find the instances set.
  world_.reset();
  game::KRV_PlayerController::currentscanename.clear();
  expectGrellStaticsClear("after the world");
}

// The managers come first, then the areas and the player, and the Grell after them, so that what
// it may look up already exists.
void GrellTestWorld::build() {
  engine::World& w = *world_;
  if (options_.navMesh) {
    // The box is 1 m high and centred at -0.5, so its top lies at y = 0 and feet positions in the
    // tests can use 0. It reaches from -20 to 20 on both axes.
    solidBox(w, "Floor", {0, -0.5f, 0}, {40, 1, 40}, true)->setTag("Floor");
    // Covers x from 28 to 32. The 8 m gap to the floor's edge at 20 is what leaves it without a
    // path.
    solidBox(w, "Island", {kIslandX, -0.5f, 0}, {4, 1, 4}, true)->setTag("Floor");
  } else {
    // The same floor for physics, but with no NavGeometry and no island, so there is nothing to
    // build a mesh from.
    engine::GameObject* floor = w.CreateObject("Floor");
    floor->setTag("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->size = {40, 1, 40};
  }
  w.CreateObject("ProgressManager")->AddComponent<game::KRV_ProgressManager>();

  engine::GameObject* audio = w.CreateObject("AudioManager");
  auto* source = audio->AddComponent<engine::AudioSource>();
  auto* manager = audio->AddComponent<game::KRV_AudioManager>();
  manager->source = source;
  for (const char* name : kSounds) manager->clips.push_back({name, 1.0f, nullptr});

  buildAreas();
  buildPlayer();
  buildGrell();
  if (options_.runFlow) buildRunFlow();
}

void GrellTestWorld::buildGrell() {
  engine::World& w = *world_;
  engine::GameObject* g = w.CreateObject("Grell");
  g->setTag("Grell");
  g->transform().setPosition({0, 0.3f, 0});
  auto* cc = g->AddComponent<engine::CharacterController>();
  cc->radius = 0.35f;
  cc->height = game::KRV_ZombieBehaviour::kControllerHeightLow;
  auto* voice = g->AddComponent<engine::AudioSource>();
  grell_ = g->AddComponent<game::KRV_ZombieBehaviour>();

  engine::GameObject* model = child(w, *g, "Model", {0, game::KRV_ZombieBehaviour::kModelHeightUpright, 0});
  auto* anim = model->AddComponent<engine::Animation>();
  // Nothing plays by itself, so a clip found playing was started by the Grell's own code.
  anim->playAutomatically = false;
  for (const char* clip : kGrellClips) anim->clipNames.emplace_back(clip);
  model->AddComponent<game::KRV_GrellAnimation>();
  model->AddComponent<game::KRV_ZombieAnimationController>();
  // The bones are nested and their offsets add up: 1.25 + 0.25 + 0.35 + 0.3 + 0.22 puts the head
  // 2.37 m above the model's origin.
  engine::GameObject* hips = child(w, *model, "Hips", {0, 1.25f, 0});
  engine::GameObject* spine = child(w, *hips, "Spine", {0, 0.25f, 0});
  engine::GameObject* chest = child(w, *spine, "Chest", {0, 0.35f, 0});
  engine::GameObject* neck = child(w, *chest, "Neck", {0, 0.3f, 0.05f});
  child(w, *neck, "Head", {0, 0.22f, 0.08f});

  grell_->grellModel = &model->transform();
  grell_->anim = anim;
  grell_->audioSource = voice;
  grell_->eyesTrans = &child(w, *g, "Eyes", {0, 0.75f, 0.15f})->transform();
  // The feet sit at the body's own origin, so placing the feet and placing the body come to the
  // same point here.
  grell_->feetPosition = &child(w, *g, "Feet", {0, 0, 0})->transform();
  grell_->yaw = &child(w, *g, "Yaw", {0, 0.8f, 0.3f})->transform();
  grell_->distanceToSeePlayer = 15;
}

void GrellTestWorld::buildPlayer() {
  engine::World& w = *world_;
  engine::GameObject* body = w.CreateObject("Player");
  body->setTag("Player");
  // Starts 8 m behind the origin on -Z. Tests that depend on sight or distance move the player
  // themselves.
  body->transform().setPosition({0, 0.7f, -8});
  auto* cc = body->AddComponent<engine::CharacterController>();
  cc->radius = 0.3f;
  cc->height = game::KRV_MyController::kStandHeight;
  player_ = body->AddComponent<game::KRV_MyController>();
  player_->feetPosition = &child(w, *body, "Feet", {0, game::KRV_MyController::kStandFeetY, 0})->transform();
  player_->eyesTrans = &child(w, *body, "Eyes", {0, game::KRV_MyController::kStandEyesY, 0})->transform();
  auto* players = w.CreateObject("PlayersManager")->AddComponent<game::KRV_PlayersManager>();
  players->child = player_;
}

// Creates the registry object before its markers, which become its children.
void GrellTestWorld::buildAreas() {
  engine::World& w = *world_;
  engine::GameObject* registry = w.CreateObject("Positions");
  registry->AddComponent<game::KRV_PositionsController>();
  struct Marker {
    game::KRV_PositionPlace place;
    game::KRV_PositionType type;
    bool center;
    bool needSchoolOpened;
    engine::Vec3 at;
  };
  using P = game::KRV_PositionPlace;
  using T = game::KRV_PositionType;
  // Each place has exactly one marker flagged as its centre; the others are further points of the
  // same place.
  const Marker markers[] = {
      {P::FLOOR1_PASS1, T::COMUN, true, false, {-10, 0.3f, -10}},
      {P::FLOOR1_PASS1, T::COMUN, false, false, {-12, 0.3f, -10}},
      {P::FLOOR1_PASS1, T::COMUN, false, false, {-8, 0.3f, -12}},
      {P::FLOOR1_PASS2, T::COMUN, true, false, {10, 0.3f, 10}},
      {P::FLOOR1_PASS2, T::COMUN, false, false, {12, 0.3f, 8}},
      {P::CLASSROOM1, T::LOOK_ROOM, true, false, {10, 0.3f, -10}},
      {P::CLASSROOM1, T::LOOK_ROOM, false, false, {12, 0.3f, -12}},
      {P::GYM, T::COMUN, true, true, {-10, 0.3f, 10}},
  };
  int i = 0;
  for (const Marker& m : markers) {
    engine::GameObject* o = w.CreateObject("Marker" + std::to_string(i++), &registry->transform());
    o->transform().setPosition(m.at);
    auto* pb = o->AddComponent<game::KRV_PositionBehaviour>();
    pb->place = m.place;
    pb->type = m.type;
    pb->isCenter = m.center;
    pb->needSchoolOpened = m.needSchoolOpened;
    // Keeps two of the eight positions, the centres of FLOOR1_PASS1 and FLOOR1_PASS2. CLASSROOM1
    // drops out by its type and GYM because it needs the school opened.
    if (m.center && m.type == T::COMUN && !m.needSchoolOpened) comunCentres_.push_back(m.at);
  }
}

void GrellTestWorld::buildRunFlow() {
  engine::World& w = *world_;
  engine::GameObject* hud = w.CreateObject("HUD");
  hud->AddComponent<engine::Canvas>();
  // Makes a black panel under the HUD. The new day panel starts opaque and active, and the others
  // start transparent and inactive.
  auto panel = [&](const char* name, float alpha, bool active) {
    engine::GameObject* o = w.CreateObject(name, &hud->transform());
    o->AddComponent<engine::Image>()->color = {0, 0, 0, alpha};
    o->SetActive(active);
    return o;
  };
  newDayPanel_ = panel("NewDayPanel", 1, true);
  revivePanel_ = panel("RevivePanel", 0, false);
  engine::GameObject* text = w.CreateObject("DayText", &newDayPanel_->transform());
  auto* dayText = text->AddComponent<engine::Text>();
  ui_ = hud->AddComponent<game::KRV_GameUIController>();
  ui_->newDayPanel = newDayPanel_;
  ui_->RevivePanel = revivePanel_;
  ui_->Watchadpanel = panel("Watchadpanel", 0, false);
  ui_->blackScreen = panel("BlackScreen", 0, false);
  ui_->gameOverPanel = panel("GameOverPanel", 0, false);
  ui_->txt = dayText;
}

// The body is moved so that its feet land on the given point. The feet's local offset is used
// without turning it, which is right as long as the feet lie on the body's vertical axis.
void GrellTestWorld::placeGrell(const engine::Vec3& feet, float yawDegrees) {
  const engine::Vec3 offset = grell_->feetPosition ? -grell_->feetPosition->localPosition() : engine::Vec3(0);
  grell_->Teleport(feet + offset);
  // Without this a path from before the move would lead the Grell away from the spot the test
  // chose.
  grell_->ClearDestination();
  grell_->transform().setEulerAngles({0, yawDegrees, 0});
  sync();
}

// Takes the feet's current local offset, so the body ends up above the given point by that height
// whatever the yaw.
void GrellTestWorld::placePlayer(const engine::Vec3& feet, float yawDegrees) {
  engine::Transform& body = player_->transform();
  body.setPosition(feet - player_->feetPosition->localPosition());
  body.setEulerAngles({0, yawDegrees, 0});
  sync();
}

// The centre is the middle of the box in all three axes: {0, 1.5, 2.5} with size {6, 3, 0.3}
// stands on the floor and fills z from 2.35 to 2.65. It carries no NavGeometry, so it stops rays
// without adding to the walkable geometry.
engine::GameObject* GrellTestWorld::addWall(const engine::Vec3& center, const engine::Vec3& size) {
  engine::GameObject* wall = world_->CreateObject("Wall");
  wall->transform().setPosition(center);
  wall->AddComponent<engine::BoxCollider>()->size = size;
  sync();
  return wall;
}

// The uncover point is a child at local zero, so it coincides with the spot. No collider is added,
// so there is nothing to sync.
game::KRV_FastHide* GrellTestWorld::addQuickHide(const engine::Vec3& spot) {
  engine::GameObject* hide = world_->CreateObject("QuickHide");
  hide->transform().setPosition(spot);
  auto* quick = hide->AddComponent<game::KRV_FastHide>();
  quick->grellPositionDiscover = &child(*world_, *hide, "Discover", {0, 0, 0})->transform();
  quick->camPosition = &child(*world_, *hide, "Cam", {0, 0.5f, 0})->transform();
  return quick;
}

// Needed after poses are set by hand between frames: a test that calls IA() directly runs no frame
// in which physics could pick up the new poses.
void GrellTestWorld::sync() { world_->service<engine::PhysicsWorld>().SyncTransforms(); }

}  // namespace test
