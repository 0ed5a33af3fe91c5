/*
 * Assembles a complete, silent game scene in memory and lets a test drive it frame by frame. The
 * constructor clears the process-wide statics, creates the world, starts recording events and
 * loads a scene through a loader that runs build(), which wires the objects together and keeps raw
 * pointers to the main ones in public members. The world owns those objects, so the pointers hold
 * only while their scene lives. A test then adds props with the builders, aims or moves the
 * player, steps the clock by fixed frames and reads the recorded events back.
 */
#include "PlayerTestWorld.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_CameraMoveAnimation.h"
#include "game/player/KRV_DragZone.h"
#include "game/player/KRV_Joystick.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/player/KRV_TorchLightDistance.h"
#include "game/player/KRV_Touch_Control_Manager.h"
#include "game/world/KRV_TakeableObject.h"
#include "tests/support/SilentClip.h"

namespace playertest {

namespace {

const std::vector<std::string> kSounds = {
    "grab", "hide", "button", "day", "elevator_button", "grell_scream", "tension_1", "tension_2", "fallbody1",
    "fallbody2", "fallbody3", "ritual_animation"};

// These statics outlive any one world, so whatever a test changes in them would leak into the next
// test of the same process. The constructor and the destructor both call this.
void resetStatics() {
  game::KRV_VariablesGlobales::ResetToDefaults();
  game::KRV_Touch_Control_Manager::ResetToDefaults();
  game::StalkerLink::instance = nullptr;
  game::StalkerLink::Isrevive = false;
  game::KRV_PlayerController::currentscanename.clear();
}

}  // namespace

std::shared_ptr<const engine::AudioClip> silentClip(const std::string& name, double seconds) {
  return testsupport::silentClip(name, seconds);
}

// ---- Stand-ins ------------------------------------------------------------------

Vec3 FakeGrell::stalkerPosition() const { return transform().position(); }
// Assumes the object's origin is at the feet, as addGrell() leaves it: a Grell at {4, 0, -3} has
// its head at {4, 1.8, -3}.
Vec3 FakeGrell::headPoint() const { return transform().position() + Vec3(0, 1.8f, 0); }

// A door that is not plain reports an empty list even when leaves has been filled. A plain one
// returns its leaves in the order the test added them.
std::vector<game::KRV_TouchableElement*> FakeDoor::doorsTouchedBefore() const {
  std::vector<game::KRV_TouchableElement*> out;
  if (!plain) return out;
  for (const auto& leaf : leaves) out.push_back(leaf.get());
  return out;
}

// Answers true with a point one unit in front of the door, so an unrotated door at {0, 1, 4} gives
// {0, 1, 5}.
bool FakeDoor::firstEnemyOpenPosition(Vec3& out) const {
  out = transform().position() + transform().forward();
  return true;
}

// ---- The world ---------------------------------------------------------------------

PlayerTestWorld::PlayerTestWorld(const std::string& sceneName) : sceneName_(sceneName) {
  // Comes before any component exists, so nothing that wakes during the load sees values from an
  // earlier test.
  resetStatics();
  world_ = std::make_unique<engine::World>();
  world_->log().setEchoToStderr(false);
  // Attached before the scene loads, so events sent while build() runs are recorded too.
  events_.listenTo(*world_);
  input().setScreenSize(1280, 720);
  // The walker's footsteps and the player's two music clips are set by name in build(), so clips
  // under exactly these names are registered before the load.
  auto& clips = world_->service<engine::AudioSystem>().clips();
  for (const char* name : {"footstep1", "footstep2", "footstep3", "footstep4"}) clips.add(silentClip(name));
  clips.add(silentClip("persecution", 16));
  clips.add(silentClip("heartbeat", 1.5));
  // Ignores the requested scene name: any load through this loader builds the same fixture. It
  // also reassigns the public pointers, so a copy a test took before a reload refers to the old
  // scene's objects.
  world_->setSceneLoader([this](engine::World&, const std::string&, std::string&) {
    build();
    return true;
  });
  world_->LoadSceneNow(sceneName_);
}

PlayerTestWorld::~PlayerTestWorld() {
  // Destroyed by hand because events_ is declared after world_ and would otherwise be destroyed
  // first, leaving the world to tear down with its recorder gone. The statics are cleared last,
  // once no component can write to them any more.
  world_.reset();
  resetStatics();
}

engine::Input& PlayerTestWorld::input() { return world_->service<engine::Input>(); }

// A null parent means the HUD canvas, so canvas_ must be set before the first call without a
// parent. The object is switched off only after its components are in place.
GameObject* PlayerTestWorld::hudRect(const std::string& name, engine::Vec2 position, engine::Vec2 size,
                                     GameObject* parent, bool active) {
  GameObject* o = world_->CreateObject(name, &(parent ? parent : canvas_)->transform());
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->sizeDelta = size;
  rect->setAnchoredPosition(position);
  o->AddComponent<engine::Image>();
  o->SetActive(active);
  return o;
}

void PlayerTestWorld::build() {
  engine::World& w = *world_;

  // One metre thick and centred at -0.5, so its top face is at y = 0, the level that kStandY and
  // the tests' heights are measured from.
  box("Floor", {0, -0.5f, 0}, {60, 1, 60}, 0, "Floor");

  // Sounds and messages.
  GameObject* sounds = w.CreateObject("Sounds");
  auto* audio = sounds->AddComponent<game::KRV_AudioManager>();
  audio->source.reset(sounds->AddComponent<engine::AudioSource>());
  // Here the manager is handed the clip objects themselves, unlike the footstep and music clips,
  // which are referred to by name.
  for (const std::string& name : kSounds) audio->clips.push_back({name, 1.0f, silentClip(name)});

  // The player's body.
  startPoint = w.CreateObject("PlayerStart");
  startPoint->transform().setPosition({kStartX, kStandY, kStartZ});
  body = w.CreateObject("Player");
  body->setTag("Player");
  body->setLayer(kPlayerLayer);
  body->transform().setPosition({kStartX, kStandY, kStartZ});
  auto* capsule = body->AddComponent<engine::CharacterController>();
  // Height and skin must agree with kStandY: 0.705 less the 0.03 skin is 0.675, half of a 1.35 m
  // body. Change one without the other and the player starts above the floor or sunk into it.
  capsule->radius = 0.3f;
  capsule->height = game::KRV_MyController::kStandHeight;
  capsule->skinWidth = 0.03f;
  body->AddComponent<engine::AudioSource>();
  walker = body->AddComponent<game::KRV_PlayerMovement>();
  walker->m_FootstepSounds = {"footstep1", "footstep2", "footstep3", "footstep4"};
  player = body->AddComponent<game::KRV_PlayerController>();
  // Eyes and feet are children of the body, so they move with it at once; teleport() relies on
  // that when it reads the eye position.
  GameObject* eyes = w.CreateObject("Eyes", &body->transform());
  eyes->transform().setLocalPosition({0, game::KRV_MyController::kStandEyesY, 0});
  GameObject* feet = w.CreateObject("Feet", &body->transform());
  feet->transform().setLocalPosition({0, game::KRV_MyController::kStandFeetY, 0});
  GameObject* tension = w.CreateObject("TensionMusic", &body->transform());
  tensionSource = tension->AddComponent<engine::AudioSource>();
  tensionSource->setLoop(true);  // as the player prefab has it

  // The camera rig.
  rig = w.CreateObject("CameraRig");
  look = rig->AddComponent<game::KRV_SimpleSmoothMouseLook>();
  // The animated holder sits between rig and camera, so clips and the look code work on different
  // transforms. Hand and torch hang below the camera and follow both.
  GameObject* holder = w.CreateObject("Holder", &rig->transform());
  animation = holder->AddComponent<engine::Animation>();
  animation->clipNames = {"KRV_Camera_Idle", "KRV_Step", "KRV_die", "KRV_die_crawl", "KRV_dieHole"};
  // Keeps every clip still until a component asks for it, so a test can tell which one the game
  // started.
  animation->playAutomatically = false;
  rigAnimation = holder->AddComponent<game::KRV_CameraMoveAnimation>();
  camera = w.CreateObject("MainCamera", &holder->transform());
  camera->setTag("MainCamera");
  camera->AddComponent<engine::Camera>();
  hand = w.CreateObject("Hand", &camera->transform());
  hand->transform().setLocalPosition({0.2f, -0.2f, 0.45f});
  GameObject* torch = w.CreateObject("Torch", &camera->transform());
  auto* light = torch->AddComponent<engine::Light>();
  light->type = engine::LightType::Spot;
  auto* torchDistance = torch->AddComponent<game::KRV_TorchLightDistance>();
  torchDistance->torchLight.reset(light);
  torchDistance->torchTransform.reset(&torch->transform());

  look->camTransform.reset(&rig->transform());
  look->player.reset(&body->transform());
  look->itemPosition.reset(&hand->transform());
  look->sensivityValue = 10;

  walker->m_Camera.reset(&rig->transform());
  walker->eyesPosition.reset(&eyes->transform());

  player->movement.reset(walker);
  // The constants are layer indices while these fields are bit masks, hence the shifts: layer 8
  // becomes 256.
  player->touchableLayer = 1u << kTouchableLayer;
  player->techo = 1u << kCeilingLayer;
  player->elevatorLayer = 1u << kElevatorLayer;
  // Layer 0 is included because box() uses it by default, so a plain wall can stop the sight line
  // before it reaches the Grell.
  player->canSeeGrellFromHide = (1u << 0) | (1u << kGrellLayer);
  player->eyesTrans.reset(&eyes->transform());
  player->feetPosition.reset(&feet->transform());
  player->objectPosition.reset(&hand->transform());
  player->cam.reset(&rig->transform());
  // Both start fields share one object, so the intro start and the ordinary start are the same
  // place.
  player->playerStartPosition.reset(&startPoint->transform());
  player->playerStartPositionIntro.reset(&startPoint->transform());
  player->source.reset(tensionSource);
  player->persecutionClip = "persecution";
  player->heartClip = "heartbeat";

  GameObject* players = w.CreateObject("Players");
  manager = players->AddComponent<game::KRV_PlayersManager>();
  manager->child.reset(player);

  GameObject* progressObject = w.CreateObject("Progress");
  progress = progressObject->AddComponent<game::KRV_ProgressManager>();

  // The HUD.
  canvas_ = w.CreateObject("HUD");
  auto* canvasComponent = canvas_->AddComponent<engine::Canvas>();
  // With no scaling, a HUD unit is one pixel of the 1280 by 720 screen set in the constructor, so
  // the full-size panels below cover it exactly.
  canvasComponent->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
  ui = canvas_->AddComponent<game::KRV_GameUIController>();
  // With offsets taken from the canvas centre, this spans x from 0 to 640, the right half of the
  // screen, and leaves the left half to the stick.
  lookArea = hudRect("LookArea", {320, 0}, {640, 720});
  lookArea->AddComponent<game::KRV_DragZone>();
  GameObject* stickArea = hudRect("Stick", {-440, -200}, {260, 260});
  knob = hudRect("Knob", {0, 0}, {90, 90}, stickArea);
  stick = knob->AddComponent<game::KRV_Joystick>();
  walker->joystick.reset(stick);

  // The handlers capture the fixture and read ui when clicked, not when they are registered.
  // onClick is auto because each lambda passed in has its own type.
  auto button = [this](const std::string& name, engine::Vec2 at, bool active, auto onClick) {
    GameObject* o = hudRect(name, at, {110, 110}, nullptr, active);
    o->AddComponent<engine::Button>()->onClick.AddListener(onClick);
    return o;
  };
  ui->actionButton.reset(button("ActionButton", {520, -60}, false, [this] { ui->OnClickAction(); }));
  ui->releaseButton.reset(button("ReleaseButton", {520, 80}, false, [this] { ui->OnClickRelease(); }));
  ui->standupButton.reset(button("StandupButton", {400, -220}, true, [this] { ui->OnClickStandUp(); }));
  ui->fastHiddingUI.reset(button("HideButton", {520, -220}, false, [this] { ui->OnClickFastHidding(); }));
  ui->startDollButton.reset(button("DollButton", {400, 80}, false, [this] { ui->OnClickUseDoll(); }));
  w.CreateObject("Usable", &ui->startDollButton->transform())->SetActive(false);
  ui->ShootBtn.reset(button("ShootButton", {400, -60}, false, [this] { ui->ShootGun(); }));
  w.CreateObject("Loaded", &ui->ShootBtn->transform());
  ui->pauseButton.reset(hudRect("PauseButton", {580, 300}, {60, 60}));
  ui->centerPoint.reset(hudRect("CenterPoint", {0, 0}, {8, 8}));
  ui->interactionEnabledSprite.reset(hudRect("InteractionSprite", {0, 0}, {30, 30}, nullptr, false));
  ui->joystickUI.reset(stickArea);
  ui->HintObject.reset(hudRect("Hint", {0, 0}, {400, 300}, nullptr, false));
  ui->standupSprite = "stand";
  ui->crawlSprite = "crawl";
  ui->j.reset(stick);

  auto text = [&](const std::string& name) {
    GameObject* o = w.CreateObject(name, &canvas_->transform());
    o->AddComponent<engine::RectTransform>();
    return o->AddComponent<engine::Text>();
  };
  player->touchingItemNameTxt.reset(text("ItemName"));
  player->actionNameTxt.reset(text("ActionName"));
  GameObject* messages = w.CreateObject("Messages");
  messages->AddComponent<game::KRV_MessagesManager>()->label.reset(text("Message"));

  GameObject* dayPanel = hudRect("NewDayPanel", {0, 0}, {1280, 720});
  dayPanel->GetComponent<engine::Image>()->color = {0, 0, 0, 1};
  ui->newDayPanel.reset(dayPanel);
  ui->txt.reset(text("DayText"));
  GameObject* blood = hudRect("Blood", {0, 0}, {1280, 720}, nullptr, false);
  // This overlay covers the whole screen and is created after the buttons, so as a raycast target
  // it would take their touches whenever it is shown.
  blood->GetComponent<engine::Image>()->raycastTarget = false;
  blood->AddComponent<engine::CanvasGroup>();
  ui->bloodDecals.reset(blood);
}

// ---- Running ------------------------------------------------------------------------

void PlayerTestWorld::frames(int n) {
  for (int i = 0; i < n; ++i) world_->step(kFrame);
}

void PlayerTestWorld::runFor(double seconds) {
  // The small margin absorbs rounding in the accumulated clock, which could otherwise cost an
  // extra frame. Durations round up to whole frames: 0.5 s is 30 steps, 0.01 s is one, and zero
  // runs none.
  const double end = now() + seconds - 1e-6;
  while (now() < end) world_->step(kFrame);
}

void PlayerTestWorld::startDay() {
  // Gives up silently after 600 frames, about 10 s. An event left from an earlier day also ends
  // the wait at once, so call clearEvents() first when waiting for another day.
  for (int i = 0; i < 600 && eventsOf("player", {{"action", "control"}}).empty(); ++i) frames();
  // The new-day panel lets touches through 2.5 s after the day starts.
  runFor(2.6);
}

// ---- Builders ------------------------------------------------------------------------

GameObject* PlayerTestWorld::box(const std::string& name, const Vec3& position, const Vec3& size, int layer,
                                 const std::string& tag) {
  GameObject* o = world_->CreateObject(name);
  o->setLayer(layer);
  o->setTag(tag);
  o->transform().setPosition(position);
  o->AddComponent<engine::BoxCollider>()->size = size;
  // Pushes the new collider to physics immediately, so a query made before the next step can
  // already hit it.
  world_->service<engine::PhysicsWorld>().SyncTransforms();
  return o;
}

GameObject* PlayerTestWorld::trigger(const std::string& name, const Vec3& position, const Vec3& size) {
  GameObject* o = box(name, position, size);
  o->GetComponent<engine::BoxCollider>()->isTrigger = true;
  // box() has already synced the collider as a solid one, so the change to a trigger needs a sync
  // of its own.
  world_->service<engine::PhysicsWorld>().SyncTransforms();
  return o;
}

game::KRV_TakeableObject* PlayerTestWorld::takeable(const std::string& name, const Vec3& position, int id, float scale) {
  GameObject* o = box(name, position, {0.2f, 0.2f, 0.2f}, kTouchableLayer, "Takeable");
  // The collider size is local, so the edge is 0.2 m times the scale: a scale of 2 gives a 0.4 m
  // box.
  o->transform().setLocalScale({scale, scale, scale});
  o->AddComponent<engine::Rigidbody>()->mass = 1;
  auto* item = o->AddComponent<game::KRV_TakeableObject>();
  item->id = id;
  item->labelName = name;
  item->actionName = "take";
  return item;
}

FakeGrell* PlayerTestWorld::addGrell(const Vec3& position) {
  GameObject* o = box("Grell", position + Vec3(0, 1, 0), {0.6f, 2, 0.6f}, kGrellLayer, "Grell");
  // Moves the origin from the box's middle down to the feet, and the collider centre up by the
  // same metre. For a Grell at y = 0 the box still spans 0 to 2, while stalkerPosition() now gives
  // the point on the floor.
  o->transform().setPosition(position);
  o->GetComponent<engine::BoxCollider>()->center = {0, 1, 0};
  // Waking publishes this Grell as StalkerLink::instance, so with several in a scene the last to
  // wake is the one the player side sees.
  return o->AddComponent<FakeGrell>();
}

FakeDoor* PlayerTestWorld::door(const std::string& name, const Vec3& position) {
  // The position is the centre of a 2 m tall box, so a door standing on the floor needs y = 1.
  GameObject* o = box(name, position, {1, 2, 0.1f}, kTouchableLayer, "Touchable");
  auto* d = o->AddComponent<FakeDoor>();
  d->actionName = "open";
  d->labelName = name;
  return d;
}

void PlayerTestWorld::lookAt(const Vec3& point) {
  const Vec3 eye = player->eyesTrans->position();
  const Vec3 to = point - eye;
  // Yaw is measured from +z towards +x, and pitch is negated because a positive one looks down. A
  // point 1 m ahead and 1 m up gives yaw 0 and pitch -45; one straight overhead gives yaw 0 and
  // pitch -90.
  const float yaw = engine::math::kRad2Deg * std::atan2(to.x, to.z);
  const float pitch = -engine::math::kRad2Deg * std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z));
  // The look component's own targets must change too, or it would steer the view back to the old
  // angles on a later frame.
  look->desiredX = yaw;
  look->desiredY = pitch;
  rig->transform().setPosition(eye);
  rig->transform().setEulerAngles({pitch, yaw, 0});
  // The body takes the yaw alone, which keeps the capsule upright while the rig carries the pitch.
  body->transform().setEulerAngles({0, yaw, 0});
}

void PlayerTestWorld::teleport(const Vec3& p) {
  body->transform().setPosition(p);
  // Must follow the body's move, since the eyes are its child and their position is read afresh
  // here. The facing is left as it was.
  rig->transform().setPosition(player->eyesTrans->position());
}

// ---- Events --------------------------------------------------------------------------

std::vector<std::string> PlayerTestWorld::soundsPlayed() const {
  // Lists names since the last clearEvents(), repeats included.
  std::vector<std::string> out;
  for (const RecordedEvent& e : eventsOf("sound")) out.push_back(e.fields["name"].get<std::string>());
  return out;
}

}  // namespace playertest
