/*
 * Keeps the player's state during play: the carried object, hiding, and the tension music driven
 * by the Grell's sight. Each frame, unless blocked, DoUpdate moves the carried object and then
 * looks for a new sighting, which may play a sting and change the clip on the one music source;
 * followChase later ends that music after a quiet spell. Whether something is held is told by
 * hasObjectOnHand, not by objectOnHand alone. The fall calls the virtual BlockPlayer, which is
 * empty here and does its work in the derived controller.
 */
#include "game/player/KRV_MyController.h"

#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/services/KRV_AnalyticsService.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/core/SetShown.h"
#include "game/links/DoorLink.h"
#include "game/links/ElevatorCageLink.h"
#include "game/player/KRV_CameraMoveAnimation.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_HiddenElement.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/links/StalkerLink.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

namespace {

constexpr float kTensionRearm = 10.0f;       // [Units: s] one sting per this long
constexpr float kScreamNear = 2.5f;          // [Units: m] stalker distance band of the scream
constexpr float kScreamFar = 5.0f;
constexpr float kHeartbeatDistance = 7.0f;   // [Units: m] farther: heartbeat, nearer: pursuit music
constexpr float kHiddenSightRange = 10.0f;   // [Units: m]
constexpr float kStandUpClearance = 1.0f;    // [Units: m]
constexpr float kTensionFadeOut = 1.0f;      // [Units: s]
// The tension music fades once nothing has hunted the player for this long: the
// chase is over when the Grell has given up looking, not when the player dies.
constexpr float kQuietSpell = 4.0f;          // [Units: s]
constexpr float kStartMessageDelay = 2.0f;   // [Units: s]
const engine::Vec3 kDollHeldEuler(-74, -140, 45);
constexpr float kHeldScale = 0.15f;

// The doll button's first child marks it usable.
void showDollButton(KRV_GameUIController* hud, bool usable) {
  if (!hud || !hud->startDollButton) return;
  hud->startDollButton->SetActive(true);
  engine::Transform& button = hud->startDollButton->transform();
  if (button.childCount() > 0) button.child(0)->gameObject().SetActive(usable);
}

// Rotation that turns the object's own `axis` to point along the view.
engine::Quat heldRotation(const engine::Quat& view, const engine::Vec3& axis) {
  // A zero axis has no direction to normalize, so the object simply takes the view's rotation.
  if (glm::dot(axis, axis) < 1e-10f) return view;
  const engine::Vec3 a = glm::normalize(axis);
  // The up vector must not be parallel to the axis, so an axis within about 8 degrees of vertical
  // uses forward instead.
  const engine::Vec3 up = std::abs(a.y) > 0.99f ? engine::math::forward() : engine::math::up();
  // The inverse look rotation carries the object's axis onto forward, and the view rotation then
  // carries forward onto the viewing direction.
  return view * glm::inverse(engine::math::lookRotation(a, up));
}

std::shared_ptr<const engine::AudioClip> clipNamed(engine::World& world, const std::string& name) {
  auto* audio = world.findService<engine::AudioSystem>();
  return (audio && !name.empty()) ? audio->clips().get(name) : nullptr;
}

}  // namespace

void KRV_MyController::Awake() {
  controller.reset(gameObject().GetComponent<engine::CharacterController>());
  canCheckAction = true;
}

void KRV_MyController::Start() {
  // The count stays at int's maximum, since going past it would overflow.
  if (KRV_VariablesGlobales::plays < std::numeric_limits<int>::max()) KRV_VariablesGlobales::plays += 1;
  world().service<engine::Application>().store().setInt("plays", KRV_VariablesGlobales::plays);
  KRV_AnalyticsService::Send(world(), "start_game");
}

KRV_GameUIController* KRV_MyController::hud() { return KRV_GameUIController::instance; }

void KRV_MyController::hideActionControls() {
  KRV_GameUIController* ui = hud();
  if (!ui) return;
  setShown(ui->interactionEnabledSprite, false);
  setShown(ui->releaseButton, false);
  setShown(ui->standupButton, false);
  setShown(ui->actionButton, false);
  setShown(ui->fastHiddingUI, false);
  setShown(ui->joystickUI, false);
}

engine::Transform* KRV_MyController::mainCamera() const {
  engine::Camera* camera = engine::Camera::main(world());
  return camera ? &camera->transform() : nullptr;
}

engine::Vec3 KRV_MyController::measurePoint() const {
  return feetPosition ? feetPosition->position() : transform().position();
}

// The values are absolute, so repeating the call for the same stance changes nothing more. The
// body itself is not moved here; the toggle in KRV_PlayerController does that.
void KRV_MyController::applyStanceGeometry(bool standing) {
  if (controller) {
    controller->center = {0, 0, 0};
    controller->height = standing ? kStandHeight : kCrouchHeight;
  }
  if (eyesTrans) eyesTrans->setLocalPosition({0, standing ? kStandEyesY : kCrouchEyesY, 0});
  if (feetPosition) feetPosition->setLocalPosition({0, standing ? kStandFeetY : kCrouchFeetY, 0});
  // Comes after the eyes have moved, because the camera copies their new place.
  if (cam && eyesTrans) {
    // A camera kept beside the eyes copies their local place; a rig outside the body takes their world place.
    if (cam->parent() == eyesTrans->parent()) {
      cam->setLocalPosition(eyesTrans->localPosition());
    } else {
      cam->setPosition(eyesTrans->position());
    }
  }
}

bool KRV_MyController::CanStandup() {
  // The ray starts at the body's position, so the metre is counted from there and not from the
  // head.
  return !engine::PhysicsWorld::Raycast(world(), transform().position(), transform().up(), nullptr,
                                        kStandUpClearance, techo);
}

void KRV_MyController::OnStartWalking() {
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->CameraStepAnimation();
}

void KRV_MyController::IsWalking() {
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->CameraStepAnimation();
}

void KRV_MyController::OnStopWalking() {
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->CameraIdleAnimation();
}

// ---- Carrying ---------------------------------------------------------------

void KRV_MyController::TakeItem(KRV_TakeableObject* obj) {
  if (!obj) return;
  // Only a different object is released; taking the one already held does not drop it first.
  if (hasObjectOnHand && objectOnHand && objectOnHand.get() != obj) objectOnHand->Release();
  objectOnHand.reset(obj);
  hasObjectOnHand = true;

  engine::Transform& t = obj->transform();
  if (objectPosition) {
    // Parented before the local position is set, so that zero means the hand point.
    t.setParent(objectPosition.get());
    t.setLocalPosition({0, 0, 0});
  }
  // Added in world space, so the offset raises the object straight up however the hand is turned.
  t.setPosition(t.position() + engine::Vec3(0, obj->takenHeightOffset, 0));
  // The scale is relative: an object at scale 2 is held at 0.3.
  t.setLocalScale(t.localScale() * kHeldScale);
  if (KRV_SimpleSmoothMouseLook* look = KRV_SimpleSmoothMouseLook::instance) {
    t.setRotation(heldRotation(look->transform().rotation(), obj->forwardAxis));
  }

  KRV_GameUIController* ui = hud();
  if (ui) {
    if (!isHidden) setShown(ui->releaseButton, true);
    // The doll's button shows at once but without its usable mark, which IsHidden switches on.
    if (obj->id == KRV_ItemIds::kDollBomb) {
      showDollButton(ui, false);
    } else {
      setShown(ui->startDollButton, false);
    }
  }
  if (auto* cage = world().FindObjectOfType<ElevatorCageLink>()) cage->RemoveItem(obj->col.get());
  KRV_AudioManager::Play("grab");
}

void KRV_MyController::OnObjectUsed() {
  // Letting go is left to the HUD; hasObjectOnHand is not cleared here.
  if (KRV_GameUIController* ui = hud()) ui->OnReleaseObject();
}

void KRV_MyController::updateCarried() {
  KRV_TakeableObject* obj = objectOnHand.get();
  // A released object keeps its place in objectOnHand while it settles; only a held one follows the view.
  if (!hasObjectOnHand || !obj) return;
  engine::Transform& t = obj->transform();
  // The doll keeps a fixed pose relative to its parent, while other items are turned with the view
  // each frame.
  if (obj->id == KRV_ItemIds::kDollBomb) {
    t.setLocalEulerAngles(kDollHeldEuler);
    return;
  }
  KRV_SimpleSmoothMouseLook* look = KRV_SimpleSmoothMouseLook::instance;
  if (!look) return;
  t.setRotation(heldRotation(look->transform().rotation(), obj->forwardAxis));
  if (look->itemPosition) t.setPosition(look->itemPosition->position() + engine::Vec3(0, obj->takenHeightOffset, 0));
}

// ---- Per frame ----------------------------------------------------------------

void KRV_MyController::DoUpdate() {
  if (blocked) return;
  updateCarried();
  updateTension();
}

void KRV_MyController::updateTension() {
  StalkerLink* grell = StalkerLink::instance;
  if (!grell) return;
  // Leaves the sighting flag and the quiet count as they are, so both resume from the same values
  // afterwards.
  if (grell->isInactive() || grell->isAttacking()) return;
  const bool inView = grell->IsInPlayersFOV();
  // A sighting needs both sides: the Grell in the player's view and having seen him. It ends only
  // when the Grell leaves the view, so a Grell that stays in view counts once.
  if (!knowsGrellFollowsHim && inView && grell->hasSeenPlayer()) {
    const float d = StalkerLink::GetDistanceBetween(measurePoint(), grell->stalkerPosition());
    const bool intro = world().activeScene().name == "KRV_Intro";
    // The sting is spent even when nothing sounds. At 3 m with IsInFOV false there is no scream,
    // and at 2 m or 6 m a tension clip plays instead.
    if (canPlayTensionSound) {
      canPlayTensionSound = false;
      if (d > kScreamNear && d < kScreamFar) {
        if (grell->IsInFOV() && !intro) KRV_AudioManager::Play("grell_scream");
      } else if (!intro) {
        KRV_AudioManager::Play("tension_" + std::to_string(world().random().range(1, 3)));
      }
    }
    // Every sighting restarts the wait before the next sting.
    CancelInvoke("CanPlayTensionAgain");
    // With sightings at 0 s and 8 s, the sting is armed again at 18 s and not at 10 s.
    Invoke("CanPlayTensionAgain", kTensionRearm, [this] { CanPlayTensionAgain(); });
    knowsGrellFollowsHim = true;
    // Must run before followChase, which clears the quiet count that OnSeenBetween uses to
    // recognise a fade in progress.
    if (!intro) OnSeenBetween();
  } else if (knowsGrellFollowsHim && !inView) {
    knowsGrellFollowsHim = false;
  }
  // Checked on every frame in hiding, not just at a sighting, because the line of sight can open
  // later.
  if (isHidden) CheckMusicHidden();
  followChase();
}

void KRV_MyController::followChase() {
  StalkerLink* grell = StalkerLink::instance;
  // With no music playing the count restarts, so the next clip gets its full quiet spell.
  if (!grell || !source || !source->isPlaying()) {
    quietSeconds_ = 0;
    return;
  }
  const bool chased = grell->isChasingPlayer() || grell->hasSeenPlayer();
  // A Grell watched from the hiding place keeps the music alive even when it is not chasing.
  const bool watchedFromHide = isHidden && grell->IsInPlayersFOV();
  const auto& playing = source->clip();
  if (chased && playing && playing->name() == heartClip &&
      StalkerLink::GetDistanceBetween(measurePoint(), grell->stalkerPosition()) <= kHeartbeatDistance) {
    SetPlayingClip(persecutionClip);
  }
  if (chased || watchedFromHide) {
    quietSeconds_ = 0;
    return;
  }
  // Once only: the fade keeps the source playing for a second.
  const bool wasQuiet = quietSeconds_ >= kQuietSpell;
  // At 0.5 s per frame, the step from 3.5 to 4.0 starts the fade; at 4.5 wasQuiet is already true
  // and the fade is not started again.
  quietSeconds_ += world().time().deltaTime();
  if (!wasQuiet && quietSeconds_ >= kQuietSpell) StopPlayingClip();
}

// ---- Tension music -------------------------------------------------------------

void KRV_MyController::OnSeenBetween() {
  StalkerLink* grell = StalkerLink::instance;
  if (!grell || !source) return;
  const float d = StalkerLink::GetDistanceBetween(measurePoint(), grell->stalkerPosition());
  const auto& playing = source->clip();
  const bool isPersecution = playing && playing->name() == persecutionClip;
  // A first sighting from afar starts the heartbeat, a near one the pursuit.
  // Seen again while the heartbeat plays, near or far, the Grell is coming:
  // the pursuit takes over. The pursuit never falls back to the heartbeat on
  // a far sighting - that flipped the music at every sighting - and only a
  // quiet spell (followChase) or the end of the day ends it.
  if (!source->isPlaying() || quietSeconds_ >= kQuietSpell) {
    // A fading source still counts as playing, but its quiet count has reached 4 s, so a sighting
    // during the fade lands here and restarts the music at full volume.
    SetPlayingClip(d > kHeartbeatDistance ? heartClip : persecutionClip);
  } else if (!isPersecution) {
    SetPlayingClip(persecutionClip);
  }
}

void KRV_MyController::CheckMusicHidden() {
  StalkerLink* grell = StalkerLink::instance;
  if (!grell || !source) return;
  const auto& playing = source->clip();
  // Without this exit the heartbeat would start again from the beginning on every frame.
  if (playing && playing->name() == heartClip && source->isPlaying()) return;
  if (!grell->IsInPlayersFOV()) return;
  KRV_HiddenElement* place = currentHide.get();
  if (!place) return;
  engine::Vec3 origin(0, 0, 0);
  bool haveOrigin = false;
  // The look-out point comes from the hiding place's door if it has one, otherwise from a
  // quick-hide spot. With neither, or when the door yields no position, the music stays as it is.
  if (auto* door = dynamic_cast<DoorLink*>(place->door.get())) {
    haveOrigin = door->firstEnemyOpenPosition(origin);
  } else if (auto* spot = dynamic_cast<KRV_FastHide*>(place); spot && spot->grellPositionDiscover) {
    origin = spot->grellPositionDiscover->position();
    haveOrigin = true;
  }
  if (!haveOrigin) return;
  engine::RaycastHit hit;
  // The hit must carry the Grell tag, so another object on these layers in the way leaves the
  // music unchanged.
  if (engine::PhysicsWorld::Raycast(world(), origin, grell->stalkerPosition() - origin, &hit, kHiddenSightRange,
                                    canSeeGrellFromHide) &&
      hit.gameObject && hit.gameObject->compareTag("Grell")) {
    SetPlayingClip(heartClip);
  }
}

void KRV_MyController::SetPlayingClip(const std::string& clip) {
  if (!source) return;
  // A fade left running would go on lowering the volume and then stop the new clip from its
  // completion callback.
  engine::Tweens::Kill(*source);
  source->Stop();
  source->setClip(clipNamed(world(), clip));
  source->setVolume(1);
  source->Play();
}

void KRV_MyController::StopPlayingClip() {
  if (!source) return;
  // Drops an earlier fade, so a repeated call leaves one fade running.
  engine::Tweens::Kill(*source);
  // The source may be destroyed during the fade, so the callback keeps a Ref and tests it before
  // use.
  engine::Tweens::Volume(*source, 0.0f, kTensionFadeOut).OnComplete([src = engine::Ref<engine::AudioSource>(source)] {
    if (src) src->Stop();
  });
}

// ---- Hiding, messages, the fall -------------------------------------------------

void KRV_MyController::IsHidden() {
  isHidden = true;
  if (hasObjectOnHand && objectOnHand && objectOnHand->id == KRV_ItemIds::kDollBomb) showDollButton(hud(), true);
  engine::EventStream::Emit(world(), "player", {{"action", "hidden"}});
}

void KRV_MyController::StartMessage() {
  if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("initial_message");
}

void KRV_MyController::FallHole() {
  engine::EventStream::Emit(world(), "player", {{"action", "fell"}});
  KRV_AudioManager::Play("tension_" + std::to_string(world().random().range(1, 3)));
  if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->OnFallInHole();
  // Both conditions are needed: an object released earlier may still be in objectOnHand and must
  // not be released twice.
  if (hasObjectOnHand && objectOnHand) {
    objectOnHand->Release();
    hasObjectOnHand = false;
  }
  if (StalkerLink::instance) StalkerLink::instance->BlockGrell();
  // In the derived controller this sets blocked, so entering the hole's trigger again does not
  // start a second fall.
  BlockPlayer();
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->PlayFallHoleAnimation();
  // Faded here directly, because a blocked player no longer reaches followChase.
  StopPlayingClip();
  // Stops the walker even where BlockPlayer is the empty base version.
  if (movement) movement->setEnabled(false);
}

}  // namespace game
