#include "game/world/KRV_OpenCloseBehaviour.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavCut.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/tween/Tweens.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/links/StalkerLink.h"
#include "game/links/DoorStalkerLink.h"
#include "game/world/KRV_DoorsManager.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_KeyTriggerDisable.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/links/PersianaLink.h"

namespace game {

namespace {

bool isLockedOrClosed(openState s) { return s == openState::CLOSED || s == openState::CLOSED_BY_KEY; }

void applyEase(engine::Tween& tween, const engine::AnimationCurve& curve) {
  // An empty curve would hold the motion at its start for good.
  if (!curve.empty()) tween.SetEase(curve);
}

// Characters farther than this from a moving leaf are not looked at closely. [Units: m]
constexpr float kNearLeaf = 0.5f;

// The distance between a character's capsule (its core segment, the radius
// left out) and a box collider; sampled along the segment, which is exact
// enough for upright capsules against upright leaves.
float capsuleToBox(const engine::Vec3& a, const engine::Vec3& b, float spacing, const engine::BoxCollider& box) {
  const engine::Transform& t = box.transform();
  const engine::Vec3 centre = box.center;
  const engine::Vec3 half = 0.5f * static_cast<const engine::Vec3&>(box.size);
  const int samples = 1 + static_cast<int>(std::ceil(glm::length(b - a) / std::max(spacing, 0.01f)));
  float best = 1e30f;
  for (int i = 0; i <= samples; ++i) {
    const engine::Vec3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(samples));
    // Clamping axis by axis in the box's own frame finds its nearest point, scaled or not.
    const engine::Vec3 local = glm::clamp(t.inverseTransformPoint(p), centre - half, centre + half);
    best = std::min(best, glm::length(p - t.transformPoint(local)));
  }
  return best;
}

}  // namespace

// ---- Set-up ------------------------------------------------------------------------

engine::Transform& KRV_OpenCloseBehaviour::moving() const { return trans ? *trans : transform(); }

engine::Transform* KRV_OpenCloseBehaviour::movingPart() const { return &moving(); }

void KRV_OpenCloseBehaviour::Initialize() {
  if (initialized) return;
  initialized = true;
  if (!trans) trans.reset(&transform());
  source.reset(gameObject().GetComponentInChildren<engine::AudioSource>(true));
  cut_.reset(gameObject().GetComponentInChildren<engine::NavCut>(true));
  if (!portal) portal.reset(gameObject().GetComponent<engine::OcclusionPortal>());
  if (cut_) cutRectangle = cut_->rectangle;

  drawStartingLock();
  applyPose(startingState);
  state = startingState;

  if (auto* own = gameObject().GetComponent<engine::Collider>()) colliders.emplace_back(own);
  SetColliders(true);

  if (isLockedOrClosed(state)) {
    setCut(false);
    setPortal(false);
  } else if (state == openState::OPENED) {
    setPortal(true);
    setCut(true);
  }

  if (type == KRV_objectType::DOOR || type == KRV_objectType::TRAP_DOOR) {
    Invoke("AddDoor", kRegisterDelay, [this] {
      if (KRV_DoorsManager::instance) KRV_DoorsManager::instance->AddDoor(this);
    });
  }
}

void KRV_OpenCloseBehaviour::applyPose(openState pose) {
  moving().setLocalEulerAngles(isLockedOrClosed(pose) ? rotationClosed : rotationOpened);
}

void KRV_OpenCloseBehaviour::drawStartingLock() {
  if (startingState == openState::CLOSED && canStartClosedByKey && world().random().value() > 0.5f) {
    startingState = openState::CLOSED_BY_KEY;
  }
}

void KRV_OpenCloseBehaviour::setPortal(bool open) {
  portalOpen = open;
  if (portal) portal->open = open;
}

void KRV_OpenCloseBehaviour::setCut(bool open) {
  if (!cut_) return;
  cut_->rectangle = open ? cutRectangle : engine::Vec2(0, 0);
  cut_->Refresh();
}

void KRV_OpenCloseBehaviour::SetColliders(bool s) {
  for (const auto& c : colliders) {
    if (c) c->isTrigger = !s;
  }
}

void KRV_OpenCloseBehaviour::setState(openState next, bool byPlayer) {
  if (next == state) return;
  const openState from = state;
  state = next;
  engine::EventStream::Emit(world(), "door",
                            {{"object", gameObject().path()},
                             {"state", openStateName(next)},
                             {"from", openStateName(from)},
                             {"by", byPlayer ? "player" : "grell"}});
}

// ---- Sounds and messages ---------------------------------------------------------------

void KRV_OpenCloseBehaviour::playGlobal(const std::string& name) {
  KRV_AudioManager* player = KRV_AudioManager::instance;
  if (name.empty() || !player) return;
  if (player->GetClip(name)) {
    player->PlaySound(name);
    return;
  }
  // Door sounds are named in the scene, so the sound table need not list every one of them.
  if (auto clip = world().service<engine::AudioSystem>().clips().get(name)) player->PlaySound(std::move(clip), 1.0f);
}

void KRV_OpenCloseBehaviour::playThroughSource(const std::string& name) {
  if (name.empty()) return;
  if (!source) {
    playGlobal(name);
    return;
  }
  std::shared_ptr<const engine::AudioClip> clip;
  if (KRV_AudioManager::instance) clip = KRV_AudioManager::instance->GetClip(name);
  if (!clip) clip = world().service<engine::AudioSystem>().clips().get(name);
  if (!clip) return;
  source->PlayOneShot(std::move(clip));
  const engine::Vec3 at = source->transform().position();
  engine::EventStream::Emit(world(), "sound",
                            {{"name", name}, {"pos", engine::EventStream::Position(at)}});
}

void KRV_OpenCloseBehaviour::showMessage(const std::string& term) {
  if (!term.empty() && KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage(term);
}

// ---- Touch -------------------------------------------------------------------------------

void KRV_OpenCloseBehaviour::Touched(bool byPlayer, bool trapPlayer) { touchOpenClose(byPlayer, trapPlayer); }

void KRV_OpenCloseBehaviour::touchOpenClose(bool byPlayer, bool trapPlayer) {
  for (const auto& linked : linkedDoors) {
    if (auto* shutter = dynamic_cast<PersianaLink*>(linked.get())) shutter->OpenPersiana();
  }

  switch (state) {
    case openState::CLOSED_BY_KEY: {
      KRV_MyController* player = KRV_PlayersManager::CurrentChild();
      if (needObjectToOpen && player && player->hasObjectOnHand && player->objectOnHand &&
          player->objectOnHand->id == neededObjectID) {
        unlockWithHeldItem(*player);
        return;
      }
      FlickDoor(byPlayer);
      if (id == KRV_ItemIds::kCodeDoor) {
        showMessage("need_code_door");
      } else if (needObjectToOpen) {
        showMessage(needObjectKeyMessage);
        playGlobal("locked_alrady");
      }
      return;
    }
    case openState::CLOSED:
      startOpening(byPlayer);
      return;
    case openState::OPENED:
      startClosing(byPlayer, trapPlayer);
      return;
    default:
      return;  // moving, or a state nothing enters
  }
}

void KRV_OpenCloseBehaviour::unlockWithHeldItem(KRV_MyController& player) {
  setState(openState::CLOSED, true);
  KRV_TakeableObject* item = player.objectOnHand.get();
  engine::EventStream::Emit(world(), "item", {{"object", item->gameObject().path()}, {"id", item->id}, {"action", "used"}});
  switch (item->id) {
    case KRV_ItemIds::kLockerCode: {
      showMessage("use_locker_code");
      takeHeldOutOfPlay(player, true);
      KRV_KeyTriggerDisable* effect = KRV_KeyTriggerDisable::Instance;
      if (effect) {
        engine::Ref<engine::Rigidbody> falling = effect->keyobj;
        Invoke("DropLockerKey", kKeyDropDelay, [falling] {
          if (falling) falling->isKinematic = false;
        });
        if (effect->CircelPartical) effect->CircelPartical->SetActive(true);
      }
      return;
    }
    case KRV_ItemIds::kGunBoxKey:
      playGlobal("unlock_box");
      takeHeldOutOfPlay(player, true);
      if (Destoryobjs) world().Destroy(Destoryobjs.get());
      if (GunObj) {
        GunObj->setTag("Touchable");
        GunObj.reset();
      }
      Invoke("Touched", kGunBoxOpenDelay, [this] { Touched(true, false); });
      return;
    case KRV_ItemIds::kMatchBox:
    case KRV_ItemIds::kInstantDoorKey:
      Touched(true, false);
      if (Destoryobjs) world().Destroy(Destoryobjs.get());
      takeHeldOutOfPlay(player, false);
      return;
    default:
      return;  // unlocked; the key stays in the hand and the next touch opens
  }
}

void KRV_OpenCloseBehaviour::takeHeldOutOfPlay(KRV_MyController& player, bool removeTakeable) {
  KRV_TakeableObject* item = player.objectOnHand.get();
  player.hasObjectOnHand = false;
  if (!item) return;
  engine::Transform& t = item->transform();
  if (removeTakeable) world().Destroy(item);
  player.OnObjectUsed();
  // Off the hand first: left as its child, the item would follow the view around the origin.
  t.setParent(nullptr);
  t.setPosition({0, 0, 0});
  player.objectOnHand.reset();
}

void KRV_OpenCloseBehaviour::killMotion() { engine::Tweens::Kill(moving(), false); }

// ---- Characters in the way ------------------------------------------------------------
//
// A leaf is moved by its tween, not by the physics, and a character's
// controller pushes itself out of a leaf that swept into it along the leaf's
// face. An opening leaf pushes out into the room it opens into, which is
// free; a closing one pushes toward the opening it shuts, and at the end
// through it: a wardrobe shut on the Grell in front of it carried the Grell
// inside, a door shut on someone in the doorway carried him into the next
// room. As a door does, a closing leaf therefore stops short of a character
// in its way and goes on once the way is clear; the motion stays CLOSING
// meanwhile. The Grell's own passage (the colliders are triggers while it
// moves the object) goes through it and its kind, never through the player.

void KRV_OpenCloseBehaviour::startMotion(engine::Tween& motion) {
  motion_ = motion;
  characters_.clear();
  for (engine::CharacterController* cc : world().FindObjectsOfType<engine::CharacterController>()) {
    characters_.emplace_back(cc);
  }
  // Where each box of the leaf comes to rest, and the side it comes from:
  // a character in the cupboard it shuts is not in its way, however near.
  closedFaces_.clear();
  if (const std::shared_ptr<engine::TweenCore> core = motion.core()) {
    std::vector<std::pair<engine::BoxCollider*, engine::Vec3>> from;
    for (const auto& c : colliders) {
      if (auto* box = dynamic_cast<engine::BoxCollider*>(c.get())) {
        from.emplace_back(box, box->transform().transformPoint(box->center));
      }
    }
    const double at = core->position();
    core->goTo(core->fullDuration(), false);
    for (const auto& [box, start] : from) {
      const engine::Transform& t = box->transform();
      const engine::Vec3 size = glm::abs(static_cast<const engine::Vec3&>(box->size) * t.lossyScale());
      const int thin = size.x <= size.y && size.x <= size.z ? 0 : (size.y <= size.z ? 1 : 2);
      engine::Vec3 axis(0);
      axis[thin] = 1;
      axis = glm::normalize(t.rotation() * axis);
      const engine::Vec3 rest = t.transformPoint(box->center);
      const engine::Vec3 way = start - rest;
      engine::Vec3 side = glm::dot(way, axis) < 0 ? -axis : axis;
      // A drawer or shutter slides along its face: the way it comes is the side.
      if (glm::length(way) > 1e-4f && std::abs(glm::dot(glm::normalize(way), axis)) < 0.3f) side = glm::normalize(way);
      closedFaces_.push_back({engine::Ref<engine::Collider>(box), rest, side});
    }
    core->goTo(at, false);
  }
  StopRoutine("keepClearOfCharacters");
  StartRoutine("keepClearOfCharacters", keepClearOfCharacters());
}

bool KRV_OpenCloseBehaviour::motionBlocked() {
  // Wholly on the side the leaf closes from. A body that reaches into the
  // opening (the player hiding in a shallow locker) is being shut in, as before.
  auto outside = [](const engine::Vec3& centre, const ClosedFace& face, float radius) {
    return glm::dot(centre - face.rest, face.side) > radius;
  };
  const bool passage = !lastByPlayer_;
  struct Body {
    engine::Vec3 a, b;
    float reach;
    float spacing;
    float radius;
  };
  std::vector<Body> near;
  const float dt = world().time().deltaTime();
  for (const auto& ref : characters_) {
    engine::CharacterController* cc = ref.get();
    if (!cc || !cc->isActiveAndEnabled()) continue;
    if (passage && cc->gameObject().tag() == "Grell") continue;
    const engine::Transform& t = cc->transform();
    const engine::Vec3 sc = glm::abs(t.lossyScale());
    const float r = cc->radius * std::max(sc.x, sc.z);
    const float core = std::max(0.0f, 0.5f * std::max(cc->height * sc.y, 2 * r) - r);
    const engine::Vec3 centre = t.position() + t.rotation() * (cc->center * sc);
    // Its skin, and as far as it walks in a frame: it may walk toward the leaf's next pose.
    const float reach = r + cc->skinWidth + glm::length(cc->velocity()) * dt + 0.01f;
    Body body{centre - engine::Vec3(0, core, 0), centre + engine::Vec3(0, core, 0), reach, 0.25f * r, r};
    for (const ClosedFace& face : closedFaces_) {
      const auto* box = dynamic_cast<const engine::BoxCollider*>(face.box.get());
      if (!box || !box->isActiveAndEnabled() || !outside(centre, face, r)) continue;
      if (capsuleToBox(body.a, body.b, body.spacing, *box) < reach + kNearLeaf) {
        near.push_back(body);
        break;
      }
    }
  }
  if (near.empty()) return false;

  // The leaf's next pose, worked out by the tween itself and undone at once.
  const std::shared_ptr<engine::TweenCore> core = motion_.core();
  if (!core) return false;
  const double at = core->position();
  core->goTo(at + dt, false);
  bool blocked = false;
  for (const Body& body : near) {
    for (const ClosedFace& face : closedFaces_) {
      const auto* box = dynamic_cast<const engine::BoxCollider*>(face.box.get());
      const engine::Vec3 centre = 0.5f * (body.a + body.b);
      if (box && box->isActiveAndEnabled() && outside(centre, face, body.radius) &&
          capsuleToBox(body.a, body.b, body.spacing, *box) < body.reach) {
        blocked = true;
      }
    }
  }
  core->goTo(at, false);
  return blocked;
}

engine::Routine KRV_OpenCloseBehaviour::keepClearOfCharacters() {
  // After the characters' own moves and before the tweens, every frame the motion runs.
  co_await engine::NextFrame{};
  while (motion_.IsActive()) {
    if (motionBlocked()) {
      motion_.Pause();
    } else {
      motion_.Play();
    }
    co_await engine::NextFrame{};
  }
}


void KRV_OpenCloseBehaviour::startOpening(bool byPlayer) {
  lastByPlayer_ = byPlayer;
  killMotion();
  if (!byPlayer) SetColliders(false);
  setPortal(true);

  engine::Transform& t = moving();
  engine::Tween motion;
  switch (type) {
    case KRV_objectType::LOCKER:
    case KRV_objectType::DOOR:
    case KRV_objectType::TRAP_DOOR:
    case KRV_objectType::PALANCA:
    case KRV_objectType::PUERTA_HORNO:
      motion = engine::Tweens::LocalRotate(t, rotationOpened, actionTime, engine::RotateMode::Fast);
      applyEase(motion, openCurve);
      break;
    case KRV_objectType::DRAWER:
      motion = engine::Tweens::LocalMoveX(t, openedHeight, actionTime);
      applyEase(motion, openCurve);
      break;
    case KRV_objectType::PERSIANA:
      motion = engine::Tweens::MoveY(t, openedHeight, actionTime);
      applyEase(motion, openCurve);
      break;
    case KRV_objectType::WINDOW:
      motion = engine::Tweens::MoveY(t, openedHeight, actionTime);
      break;
    case KRV_objectType::PERSIANA_SMALL:
      motion = engine::Tweens::LocalMoveY(t, openedHeight, actionTime);
      applyEase(motion, closeCurve);
      break;
    case KRV_objectType::TAKEABLE:
      break;
  }

  if (type == KRV_objectType::DOOR && JumpscareObj) {
    if (auto* animation = JumpscareObj->GetComponent<engine::Animation>()) animation->Play();
    if (auto* sound = JumpscareObj->GetComponent<engine::AudioSource>()) sound->Play();
    JumpscareObj.reset();
  }

  setState(openState::OPENING, byPlayer);
  if (type == KRV_objectType::PERSIANA_SMALL) playGlobal(audioClose);
  playThroughSource(audioOpen);

  if (byPlayer && StalkerLink::instance &&
      (KRV_VariablesGlobales::difficultyMode > 0 || type == KRV_objectType::DOOR || type == KRV_objectType::TRAP_DOOR)) {
    const engine::Vec3 at = noisePos ? noisePos->position() : transform().position();
    StalkerLink::instance->AddNoise(at, maxHearDistance);
  }

  if (motion) {
    motion.OnComplete([this] { OnFinishAction(); });
  } else {
    // Not an openable kind: nothing moves, so it is at rest at once rather than opening for ever.
    OnFinishAction();
  }
}

void KRV_OpenCloseBehaviour::startClosing(bool byPlayer, bool trapPlayer) {
  lastByPlayer_ = byPlayer;
  if (!byPlayer) SetColliders(false);
  setState(openState::CLOSING, byPlayer);
  killMotion();

  float d = actionTime;
  if (!byPlayer) {
    if (trapPlayer) {
      d = kTrapCloseTime;
    } else if (DoorStalkerLink::instance && DoorStalkerLink::instance->targetIsPlayer()) {
      d = actionTime * 0.5f;
    }
  }

  engine::Transform& t = moving();
  engine::Tween motion;
  switch (type) {
    case KRV_objectType::LOCKER:
    case KRV_objectType::TRAP_DOOR:
      motion = engine::Tweens::LocalRotate(t, rotationClosed, d, engine::RotateMode::Fast);
      applyEase(motion, closeCurve);
      break;
    case KRV_objectType::DOOR:
      motion = engine::Tweens::LocalRotate(t, rotationClosed, closeTime, engine::RotateMode::Fast);
      applyEase(motion, closeCurve);
      break;
    case KRV_objectType::PALANCA:
    case KRV_objectType::PUERTA_HORNO:
      motion = engine::Tweens::LocalRotate(t, rotationClosed, actionTime, engine::RotateMode::Fast);
      applyEase(motion, closeCurve);
      break;
    case KRV_objectType::DRAWER:
      motion = engine::Tweens::LocalMoveX(t, closedHeight, d);
      applyEase(motion, closeCurve);
      break;
    case KRV_objectType::PERSIANA:
      motion = engine::Tweens::MoveY(t, closedHeight, d);
      applyEase(motion, closeCurve);
      break;
    case KRV_objectType::WINDOW:
      motion = engine::Tweens::MoveY(t, closedHeight, d);
      break;
    case KRV_objectType::PERSIANA_SMALL:
      motion = engine::Tweens::LocalMoveY(t, closedHeight, d);
      applyEase(motion, closeCurve);
      break;
    case KRV_objectType::TAKEABLE:
      break;
  }

  const bool soundAtStart = type == KRV_objectType::PERSIANA || type == KRV_objectType::PERSIANA_SMALL ||
                            (type == KRV_objectType::LOCKER && closeSoundOnStart);
  if (soundAtStart) playGlobal(audioClose);

  Invoke("NoiseAtClose", d, [this] { NoiseAtClose(); });

  if (byPlayer && StalkerLink::instance && DoorStalkerLink::instance) DoorStalkerLink::instance->OnUsedDoor(*this);

  if (motion) {
    motion.OnComplete([this] { OnFinishAction(); });
    startMotion(motion);
  } else {
    OnFinishAction();
  }
}

void KRV_OpenCloseBehaviour::NoiseAtClose() {
  if (StalkerLink::instance && KRV_VariablesGlobales::difficultyMode > 1) {
    StalkerLink::instance->AddNoise(transform().position(), maxHearDistance);
  }
}

void KRV_OpenCloseBehaviour::OnFinishAction() {
  if (state == openState::CLOSING) {
    setCut(false);
    setPortal(false);
    setState(openState::CLOSED, lastByPlayer_);
    if (type != KRV_objectType::PERSIANA && !closeSoundOnStart) playThroughSource(audioClose);
  } else if (state == openState::OPENING) {
    setState(openState::OPENED, lastByPlayer_);
    setCut(true);
  }
  SetColliders(true);
}

// ---- Rattle --------------------------------------------------------------------------

void KRV_OpenCloseBehaviour::FlickDoor(bool byPlayer) {
  if (!audioClose.empty()) playThroughSource("flickDoor");
  engine::Tweens::ShakeRotation(moving(), kFlickSeconds, {0, 0.5f, 0}, 10, 90, true);
  if (byPlayer) {
    if (id != KRV_ItemIds::kSilentLockedDoor && id != KRV_ItemIds::kCodeDoor) showMessage("key_closed");
    return;
  }
  if (id == KRV_ItemIds::kCodeDoor) return;
  CancelInvoke("ForceLock");
  Invoke("ForceLock", kFlickSeconds, [this] {
    // The player may have unlocked and opened it meanwhile; an open door must not read as closed.
    if (state == openState::CLOSED_BY_KEY) setState(openState::CLOSED, false);
  });
}

// ---- Enter points ----------------------------------------------------------------------

engine::Transform* KRV_OpenCloseBehaviour::GetNearestEnterPosition(const engine::Vec3& pos) const {
  if (openPositionForEnemie.empty()) return nullptr;
  if (openPositionForEnemie.size() == 1) return openPositionForEnemie[0].get();
  engine::Transform* a = openPositionForEnemie[0].get();
  engine::Transform* b = openPositionForEnemie[1].get();
  if (!a || !b) return a ? a : b;
  return glm::distance(a->position(), pos) < glm::distance(b->position(), pos) ? a : b;
}

engine::Transform* KRV_OpenCloseBehaviour::GetOppositePosition(const engine::Transform* pos) const {
  if (openPositionForEnemie.size() != 2) return nullptr;
  return pos == openPositionForEnemie[0].get() ? openPositionForEnemie[1].get() : openPositionForEnemie[0].get();
}

engine::Transform* KRV_OpenCloseBehaviour::GetRandomEnterPosition() {
  if (openPositionForEnemie.empty()) return nullptr;
  const int i = world().random().range(0, static_cast<int>(openPositionForEnemie.size()));
  return openPositionForEnemie[static_cast<std::size_t>(i)].get();
}

engine::Vec3 KRV_OpenCloseBehaviour::GetNoisePosition() {
  if (engine::Transform* enter = GetRandomEnterPosition()) return enter->position();
  const engine::Transform& t = moving();
  return t.position() + t.forward();
}

bool KRV_OpenCloseBehaviour::firstEnemyOpenPosition(engine::Vec3& out) const {
  if (openPositionForEnemie.empty() || !openPositionForEnemie[0]) return false;
  out = openPositionForEnemie[0]->position();
  return true;
}

std::vector<GrellDoorLink*> KRV_OpenCloseBehaviour::otherLeaves() const {
  std::vector<GrellDoorLink*> out;
  for (const auto& leaf : multipleDoors) {
    if (auto* link = dynamic_cast<GrellDoorLink*>(leaf.get())) out.push_back(link);
  }
  return out;
}

std::vector<KRV_TouchableElement*> KRV_OpenCloseBehaviour::doorsTouchedBefore() const {
  std::vector<KRV_TouchableElement*> out;
  if (typeid(*this) != typeid(KRV_OpenCloseBehaviour)) return out;
  for (const auto& leaf : multipleDoors) {
    if (leaf) out.push_back(leaf.get());
  }
  return out;
}

// ---- Reset -------------------------------------------------------------------------------

void KRV_OpenCloseBehaviour::Reset() {
  // A motion or a forced lock still under way would undo the reset a moment later.
  killMotion();
  CancelInvoke("ForceLock");
  applyPose(startingState);
  drawStartingLock();
  setState(startingState, true);
  SetColliders(true);
  if (isLockedOrClosed(state)) {
    setCut(false);
  } else if (state == openState::OPENED) {
    setCut(true);
  }
}

}  // namespace game
