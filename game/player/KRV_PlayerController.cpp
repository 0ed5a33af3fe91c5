/*
 * Adds control to the player's state: finding what he points at, starting and stopping control,
 * changing stance and shoving loose bodies. Each frame a ray from the main camera updates the
 * offered object, the action button follows from the result, and the base class then handles the
 * carried object and the music. The control methods keep the blocked flag, the walker and the HUD
 * in step. StartControlling begins afresh, resetting traps, stance and hiding, while
 * BackToControlling resumes with the hiding state it finds.
 */
#include "game/player/KRV_PlayerController.h"

#include <string>

#include "engine/core/AutomationAvatar.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/core/ReplaceAll.h"
#include "game/core/SetShown.h"
#include "game/links/DoorLink.h"
#include "game/player/KRV_CameraMoveAnimation.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_Joystick.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/links/NoiseTrapLink.h"
#include "game/player/PlayerAutomationAvatar.h"
#include "game/links/PushableLink.h"
#include "game/links/StalkerLink.h"
#include "game/world/KRV_TouchableElement.h"

namespace game {

// Being static, it outlives the player object and holds the previous scene's name until the next
// Awake.
std::string KRV_PlayerController::currentscanename;

namespace {

const char* const kIntroScene = "KRV_Intro";
const char* const kSchoolScene = "KRV_School Scene";
constexpr float kStartMessageDelay = 2.0f;  // [Units: s]
constexpr float kPushableShove = 1.0f;      // impulse per kg along the body's facing [Units: m/s]
constexpr float kLooseBodyShove = 5.0f;

// Works as a gate before the component lookup: an object without one of these tags is not offered,
// whatever components it has.
bool offerTag(const engine::GameObject& object) {
  return object.compareTag("Touchable") || object.compareTag("Takeable") || object.compareTag("Epic");
}

KRV_Joystick* stickOf(const KRV_MyController& player) {
  return player.movement ? player.movement->joystick.get() : nullptr;
}

}  // namespace

KRV_PlayerController::KRV_PlayerController() : avatar_(std::make_unique<PlayerAutomationAvatar>(*this)) {}

// Defined where PlayerAutomationAvatar is a complete type, as destroying avatar_ requires.
KRV_PlayerController::~KRV_PlayerController() = default;

void KRV_PlayerController::Awake() {
  KRV_MyController::Awake();
  // Recorded at creation: the HUD controller and the Grell read it before their first frames.
  currentscanename = world().activeScene().name;
  // The service gets a raw pointer while avatar_ keeps ownership, so OnDestroy has to withdraw it.
  world().service<engine::AutomationAvatars>().set(avatar_.get());
}

void KRV_PlayerController::Start() {
  KRV_MyController::Start();
  // The first day places the body a second in; until then it waits at its
  // start point, not wherever the scene left it, where the Grell's first
  // ticks could already see and catch it.
  if (currentscanename == kSchoolScene && playerStartPosition) placeBody(*playerStartPosition);
}

void KRV_PlayerController::OnDestroy() {
  // Uses the lookup that may return null, so a world without this service is tolerated at
  // teardown.
  if (auto* avatars = world().findService<engine::AutomationAvatars>()) avatars->clear(avatar_.get());
}

// ---- The ray ------------------------------------------------------------------

void KRV_PlayerController::DoUpdate() {
  if (blocked) return;
  castInteractionRay();
  // Set after the ray so that the button shows this frame's result; canCheckAction keeps it hidden
  // during the pause after an action.
  if (KRV_GameUIController* ui = hud()) setShown(ui->actionButton, hasTouchableInFront && canCheckAction);
  detectWalking();
  KRV_MyController::DoUpdate();
}

void KRV_PlayerController::clearOffer() {
  hasTouchableInFront = false;
  KRV_GameUIController* ui = hud();
  if (ui && ui->interactionEnabledSprite && ui->interactionEnabledSprite->activeSelf()) {
    ui->interactionEnabledSprite->SetActive(false);
  }
}

void KRV_PlayerController::castInteractionRay() {
  engine::Transform* camera = mainCamera();
  if (!camera) {
    clearOffer();
    return;
  }
  engine::Vec3 forward = camera->forward();
  // Normalizing a zero vector would divide by zero and hand the ray invalid numbers.
  if (glm::dot(forward, forward) > 0) forward = glm::normalize(forward);
  engine::RaycastHit hit;
  const bool hitSomething =
      engine::PhysicsWorld::Raycast(world(), camera->position(), forward, &hit, kRayLength, touchableLayer);
  if (!hitSomething || !hit.gameObject || !offerTag(*hit.gameObject)) {
    clearOffer();
    return;
  }
  KRV_TouchableElement* touchable = hit.gameObject->GetComponent<KRV_TouchableElement>();
  if (touchable && touchable->interactuable) {
    current.reset(touchable);
    hasTouchableInFront = true;
    auto& localization = world().service<engine::Application>().localization();
    if (touchingItemNameTxt) {
      // Special texts are built from actionName instead of labelName, with {0} replaced by the
      // display name.
      if (touchable->specialLocalization) {
        std::string text = localization.translate(touchable->actionName);
        replaceAll(text, "{0}", KRV_VariablesGlobales::DisplayName());
        touchingItemNameTxt->text = text;
      } else {
        touchingItemNameTxt->text = localization.translate(touchable->labelName);
      }
    }
    KRV_GameUIController* ui = hud();
    if (ui && ui->interactionEnabledSprite && !ui->interactionEnabledSprite->activeSelf()) {
      ui->interactionEnabledSprite->SetActive(true);
    }
    if (actionNameTxt) actionNameTxt->text = localization.translate(touchable->actionName);
    return;
  }
  // Tagged but not interactive: an "Epic" object that is stared at long enough gives a hint.
  if (hit.gameObject->compareTag("Epic")) {
    // The count carries over frames where the ray finds nothing. It returns to zero after a hint,
    // or when the ray meets a non-interactive object with another of the accepted tags.
    lastTime += world().time().deltaTime();
    if (lastTime > kEpicSeconds) {
      lastTime = 0;
      KRV_AudioManager::Play("elevator_button");
    }
  } else {
    lastTime = 0;
  }
  clearOffer();
}

void KRV_PlayerController::detectWalking() {
  const float v = controller ? glm::length(controller->velocity()) : 0.0f;
  // Needs a previous speed of exactly 0. A body that speeds up through a slower frame skips this
  // case and reaches IsWalking one frame later, which requests the same step animation.
  if (v >= kWalkingSpeed && lastVelocity == 0) {
    OnStartWalking();
  } else if (lastVelocity >= kWalkingSpeed && v >= kWalkingSpeed) {
    IsWalking();
  } else if (lastVelocity >= kWalkingSpeed && v < kWalkingSpeed) {
    OnStopWalking();
  }
  // Stored last, because the cases above compare this frame's speed with the previous one.
  lastVelocity = v;
}

// ---- Control ----------------------------------------------------------------

void KRV_PlayerController::placeBody(engine::Transform& start) {
  transform().setPosition(start.position());
  // Only the start point's forward direction is taken, not its roll.
  transform().setRotation(engine::math::lookRotation(start.forward()));
}

void KRV_PlayerController::StartControlling() {
  // Read once up front, because the flag is cleared further down while the event at the end still
  // reports it.
  const bool revive = StalkerLink::Isrevive;
  dead = false;
  blocked = false;
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->StopAllAnimations();

  auto& input = world().service<engine::Input>();
  // Without a walker the player is treated as a touch player, leaving the cursor free and visible.
  const bool touchControl = !movement || movement->currentControl == CurrentControl::Ismobile;
  input.setCursorLockState(touchControl ? engine::CursorLockMode::None : engine::CursorLockMode::Locked);
  input.setCursorVisible(touchControl);

  if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->StartCamera();

  KRV_GameUIController* ui = hud();
  if (currentscanename == kIntroScene) {
    if (ui) {
      setShown(ui->centerPoint, true);
      setShown(ui->joystickUI, true);
    }
    if (playerStartPositionIntro) placeBody(*playerStartPositionIntro);
  } else if (currentscanename == kSchoolScene) {
    if (ui) {
      ui->SetBloodInCamera(false);
      setShown(ui->pauseButton, true);
      setShown(ui->standupButton, true);
      setShown(ui->fastHiddingUI, false);
      setShown(ui->centerPoint, true);
      setShown(ui->joystickUI, true);
    }
    // A revived player stays where he is; the closed start door, the start position and the
    // opening message belong to a new day.
    if (!revive) {
      if (auto* door = dynamic_cast<DoorLink*>(startRoomDoor.get())) door->SetStartingStateClosed();
      if (playerStartPosition) placeBody(*playerStartPosition);
      // Starting again within two seconds would otherwise leave two messages pending.
      CancelInvoke("StartMessage");
      Invoke("StartMessage", kStartMessageDelay, [this] { StartMessage(); });
    }
  }

  for (NoiseTrapLink* trap : world().FindObjectsOfType<NoiseTrapLink>()) trap->Reset();
  if (auto* door = dynamic_cast<DoorLink*>(startRoomDoor.get()); door && door->isInitialised()) door->Reset();
  // The setting form leaves the body where it was placed above; the toggling form would also shift
  // it by 0.6 m.
  UpdateStandUp(true);
  if (controller) controller->setEnabled(true);
  if (movement) movement->setEnabled(true);
  currentHide.reset();
  isHidden = false;
  // A Grell already in view counts as a new sighting, and with the sting armed below it can sound
  // at once.
  knowsGrellFollowsHim = false;
  canPlayTensionSound = true;
  if (revive) StalkerLink::Isrevive = false;
  engine::EventStream::Emit(world(), "player", {{"action", "control"}, {"revive", revive}});
}

// Goes further than StopControlling in hiding the pause, doll and shoot buttons and the centre
// point as well, but leaves the cursor as it is.
void KRV_PlayerController::BlockPlayer() {
  if (movement) movement->setEnabled(false);
  hasTouchableInFront = false;
  blocked = true;
  if (KRV_GameUIController* ui = hud()) {
    if (ui->interactionEnabledSprite && ui->interactionEnabledSprite->activeSelf()) {
      ui->interactionEnabledSprite->SetActive(false);
    }
    setShown(ui->startDollButton, false);
    setShown(ui->ShootBtn, false);
    setShown(ui->releaseButton, false);
    setShown(ui->standupButton, false);
    setShown(ui->pauseButton, false);
    setShown(ui->actionButton, false);
    setShown(ui->fastHiddingUI, false);
    setShown(ui->joystickUI, false);
    setShown(ui->centerPoint, false);
  }
  // The axes keep their last value, so a stick held at this moment would otherwise still read as
  // deflected when control returns.
  if (KRV_Joystick* stick = stickOf(*this)) stick->Reset();
  engine::EventStream::Emit(world(), "player", {{"action", "blocked"}});
}

void KRV_PlayerController::StopControlling() {
  // Mouse-and-keyboard play locks the cursor, so it is released here; in touch play it is already
  // free.
  if (movement && movement->currentControl == CurrentControl::Ispc) {
    auto& input = world().service<engine::Input>();
    input.setCursorLockState(engine::CursorLockMode::None);
    input.setCursorVisible(true);
  }
  if (movement) movement->setEnabled(false);
  hasTouchableInFront = false;
  blocked = true;
  if (actionNameTxt) actionNameTxt->text.clear();
  hideActionControls();
  if (KRV_Joystick* stick = stickOf(*this)) stick->Reset();
  engine::EventStream::Emit(world(), "player", {{"action", "blocked"}});
}

void KRV_PlayerController::BackToControlling() {
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->StopAllAnimations();
  KRV_GameUIController* ui = hud();
  if (ui) setShown(ui->pauseButton, true);
  auto* spot = dynamic_cast<KRV_FastHide*>(currentHide.get());
  // In a quick-hide spot the walker and the body stay off and the spot applies its hiding again. A
  // player hidden in another kind of place takes the other branch and gets the walker back.
  if (isHidden && spot) {
    if (ui) setShown(ui->fastHiddingUI, true);
    spot->OnHide();
  } else {
    if (ui) {
      setShown(ui->joystickUI, true);
      setShown(ui->standupButton, true);
    }
    if (controller) controller->setEnabled(true);
    if (movement) movement->setEnabled(true);
    if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->OnFinishUsingDoll();
  }
  // Cleared in both branches, so the ray and the music also run while the player sits in a
  // quick-hide spot.
  blocked = false;
  engine::EventStream::Emit(world(), "player", {{"action", "control"}, {"revive", false}});
}

// ---- Stance -------------------------------------------------------------------

void KRV_PlayerController::UpdateStandUp() {
  // The caller must have changed standup already; a second call without a change would shift the
  // body again. Half the height grows from 0.2 to 0.675 m when rising, so the 0.6 m lift keeps the
  // body's bottom from sinking below where it was.
  applyStanceGeometry(standup);
  transform().setPosition(transform().position() + engine::Vec3(0, standup ? kStanceShift : -kStanceShift, 0));
}

void KRV_PlayerController::UpdateStandUp(bool set) {
  applyStanceGeometry(set);
  standup = set;
  if (KRV_GameUIController* ui = hud()) ui->UpdateStandupSprite();
}

// ---- Shove --------------------------------------------------------------------

void KRV_PlayerController::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
  if (!hit.collider) return;
  engine::GameObject& other = hit.collider->gameObject();
  if (other.compareTag("Touchable")) return;
  engine::Rigidbody* body = hit.collider->attachedRigidbody();
  // Kinematic bodies do not respond to forces, so pushing them would have no effect.
  if (!body || body->isKinematic) return;
  // Contact can repeat frame after frame, so a body already at the limit gets no further push.
  if (glm::length(body->velocity()) >= kShoveMaxSpeed) return;
  engine::Vec3 d = transform().forward();
  // A direction too short to normalize becomes zero, which makes the impulse zero too.
  d = glm::length(d) < 0.00001f ? engine::Vec3(0, 0, 0) : glm::normalize(d);
  if (other.compareTag("Pushable")) {
    // Scaling by mass gives the same change of speed whatever the weight: a 10 kg body gets an
    // impulse of 10, which is 1 m/s.
    body->AddForceAtPosition(d * body->mass * kPushableShove, hit.point, engine::ForceMode::Impulse);
    if (auto* pushable = other.GetComponent<PushableLink>()) pushable->ContactWithPlayer();
    return;
  }
  // A loose 2 kg body gets an impulse of 10, which is 5 m/s.
  body->AddForceAtPosition(d * kLooseBodyShove * body->mass, hit.point, engine::ForceMode::Impulse);
}

}  // namespace game
