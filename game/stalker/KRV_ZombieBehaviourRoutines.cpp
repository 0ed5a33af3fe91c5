// KRV_ZombieBehaviour: idling, the patrol choosers and legs, looking about,
// the prayer and the game-over pose.

#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/player/KRV_MyController.h"
#include "game/links/GrellCodeLink.h"
#include "game/links/GrellRitualLink.h"
#include "game/links/GrellTrapDoorLink.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_PositionsController.h"

namespace game {

namespace {

/// How far from a patrol point the nearest graph node is looked for. [Units: m]
constexpr float kNodeSearchRadius = 3.0f;
/// A patrol point on no walkable ground sends the Grell to another random common
/// zone; after this many in a row it idles and tries later instead.
constexpr int kZoneRetries = 4;
/// The idle period after a patrol idle chains into another with this chance's complement. [Limits: 0..1]
constexpr float kIdleAgainAbove = 0.7f;
constexpr float kHumAbove = 0.75f;

}  // namespace

// ---------------------------------------------------------------- idle

engine::Routine KRV_ZombieBehaviour::idleRoutine() {
  shouldMove = false;
  needMove = false;
  setState(GrellState::IDLE);
  float wait = 0.3f;
  if (animState != ZombieAnimation::IDLE && !crawling()) {
    wait = CrossFadeIdle();
    animState = ZombieAnimation::IDLE;
  }
  if (!voicePlaying() && targetType == GrellTarget::RANDOM && (draw() > kHumAbove || draw() > kHumAbove)) hum();
  co_await engine::WaitForSeconds{wait};
  if (draw() > kIdleAgainAbove) {
    StartIdle();
    co_return;
  }
  const float r = draw();
  const int items = GrellRitualLink::instance ? GrellRitualLink::instance->placedItems() : 0;
  if (r < static_cast<float>(items) * 0.1f) {
    GoToNearestRoomFromPlayer();
  } else {
    GoToComunZone(draw() <= 0.7f);
  }
}

// ---------------------------------------------------------------- patrol choosers

// Every chooser that finds nothing (no zone, no room, no walkable point) lets
// the Grell idle and choose again after the idle period: a scene without
// suitable zones then costs one choice per idle period, never a loop.
void KRV_ZombieBehaviour::chooseOrIdle(bool found) {
  if (!found) StartIdle();
}

bool KRV_ZombieBehaviour::goToPoint(const engine::Vec3& q, engine::Transform* point, int retries) {
  bool walkable = true;
  const auto* surface = world().findService<engine::NavMeshSurface>();
  if (surface && surface->hasMesh()) {
    const auto node = surface->NearestPoint(q, kNodeSearchRadius);
    if (!node) return false;
    walkable = glm::distance(*node, q) < kWalkableReach;
  }
  // A point no path leads to from here is passed over like one off the floor.
  // Walked to, the leg would end at once in an idle that chooses again: a body
  // that reaches none of the zones (behind shut shutters, or held off the mesh
  // as the second creature is in her cell) would start and drop a patrol every
  // idle period.
  if (walkable && !IsWay(grellFeet(), q)) walkable = false;
  if (!walkable) return retries > 0 && goToComunZone(true, retries - 1);
  StartRandomWay();
  currentRandomPoint = point;
  TryToSetTargetPosition(q);
  return true;
}

bool KRV_ZombieBehaviour::goToComunZone(bool random, int retries) {
  KRV_PositionsController* areas = KRV_PositionsController::instance;
  if (!areas) return false;
  const engine::Vec3 own = transform().position();
  const KRV_PositionData* zone = random ? areas->GetRandomComunZoneTo(own) : areas->GetComunZoneTo(own);
  if (!zone || zone->points.empty()) return false;
  engine::Transform* point = zone->points[static_cast<std::size_t>(
                                              world().random().range(0, static_cast<int>(zone->points.size())))]
                                 .get();
  if (!point) return false;
  return goToPoint(point->position(), point, retries);
}

bool KRV_ZombieBehaviour::goToRoom(const KRV_PositionData* room, bool startRoomRule) {
  if (!room) return false;
  if (startRoomRule && room->place == KRV_PositionPlace::START_ROOM && initialTrapDoor) {
    // Once the start room's trap door is open the Grell goes for it, not the room.
    GrellTrapDoorLink* trap = initialTrapDoor->GetComponent<GrellTrapDoorLink>();
    if (trap && trap->used() && trap->movingPart()) {
      currentRandomPoint = trap->movingPart();
      TryToSetTargetPosition(trap->movingPart()->position());
      StartRandomWay();
      return true;
    }
  }
  if (room->points.empty()) return false;
  engine::Transform* point = room->points[static_cast<std::size_t>(
                                              world().random().range(0, static_cast<int>(room->points.size())))]
                                 .get();
  if (!point) return false;
  return goToPoint(point->position(), point, kZoneRetries);
}

bool KRV_ZombieBehaviour::GoToComunZone(bool random) {
  const bool found = goToComunZone(random, kZoneRetries);
  chooseOrIdle(found);
  return found;
}

bool KRV_ZombieBehaviour::GotoNearRoom() {
  KRV_PositionsController* areas = KRV_PositionsController::instance;
  const bool found = areas && goToRoom(areas->GetNearRoomTo(lastNoisePosition), true);
  chooseOrIdle(found);
  return found;
}

bool KRV_ZombieBehaviour::GoToNearestRoomFromLastSeenPosition() {
  KRV_PositionsController* areas = KRV_PositionsController::instance;
  const bool found = areas && goToRoom(areas->GetNearRoomTo(targetPosition), true);
  chooseOrIdle(found);
  return found;
}

bool KRV_ZombieBehaviour::GoToNearestRoomFromPlayer() {
  KRV_PositionsController* areas = KRV_PositionsController::instance;
  KRV_MyController* p = player();
  const bool found = areas && p && goToRoom(areas->GetNearRoomTo(p->transform().position()), false);
  chooseOrIdle(found);
  return found;
}

// ---------------------------------------------------------------- patrol legs

void KRV_ZombieBehaviour::StartRandomWay() {
  standardInterruption();
  if (targetType == GrellTarget::NOISE && draw() > 0.8f) hum();
  if (!voicePlaying() &&
      (targetType == GrellTarget::LAST_SEEN_PLAYER_POSITION || targetType == GrellTarget::PLAYER) &&
      (draw() > 0.9f || draw() > 0.9f))
    hum();
  StartWalking(false);
  targetType = GrellTarget::RANDOM;
  setState(GrellState::RANDOM_WAY);
  restartStallWatch();  // a new leg from RANDOM_WAY is no state change
}

void KRV_ZombieBehaviour::ContinueRandomWay() { StartRandomWay(); }

// ---------------------------------------------------------------- looking about

engine::Routine KRV_ZombieBehaviour::lookingAroundRoutine() {
  StopRoutine("OnSeenPlayer");
  StopRoutine("OpeningDoor");
  StopRoutine("HeardNoiseRoutine");
  StopRoutine("StartIdle");
  killTweens();
  setState(GrellState::LOOKING_AROUND);
  shouldMove = false;
  needMove = false;
  if (!crawling()) {
    crossFade("KRV_look_around");
    co_await engine::WaitForSeconds{clipLength("KRV_look_around")};
  }
  StartIdle();
}

// ---------------------------------------------------------------- prayer

engine::Routine KRV_ZombieBehaviour::prayingRoutine() {
  StopRoutine("StartLookingAround");
  StopRoutine("OpeningDoor");
  StopRoutine("HeardNoiseRoutine");
  StopRoutine("StartIdle");
  shouldMove = false;
  needMove = false;
  canMove = false;
  setState(GrellState::PRAYING);
  crossFade("KRV_start_pray");
  if (engine::Animation* a = clipPlayer("KRV_idle_pray")) a->PlayQueued("KRV_idle_pray");
  if (recoverGrellEffect) {
    recoverGrellEffect->transform().setPosition(transform().position() - engine::Vec3(0, 0.1f, 0));
    recoverGrellEffect->SetActive(true);
  }
  if (prayPosition) turnToward(prayPosition->forward(), 0.3f);
  co_await engine::WaitForSeconds{1.0f};

  if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("grell_start_pray");
  if (devilNote) devilNote->SetActive(true);
  prayed = true;
  // Digits 0 to 8: the pad's keys have no 9.
  std::string code;
  for (int i = 0; i < 4; ++i) code += std::to_string(world().random().range(0, 9));
  if (codeBehaviour) {
    if (auto* pad = codeBehaviour->GetComponent<GrellCodeLink>()) pad->setCurrentCode(code);
  }
  if (devilNoteTxt) devilNoteTxt->text = code;
  co_await engine::WaitForSeconds{kPrayingSeconds};

  if (recoverGrellEffect) recoverGrellEffect->SetActive(false);
  canMove = true;
  StartIdle();
}

void KRV_ZombieBehaviour::SetPrayingInRitual() {
  setState(GrellState::NONE);
  // It stops: a walk under way would carry it off its pose once it stands there.
  shouldMove = false;
  needMove = false;
  ClearDestination();
  if (ritualPrayPosition) {
    engine::Vec3 facing = ritualPrayPosition->forward();
    facing.y = 0;
    const engine::Quat turn =
        glm::dot(facing, facing) > 1e-10f ? engine::math::lookRotation(facing) : transform().rotation();
    Teleport(ritualPrayPosition->position());
    transform().setRotation(turn);
  }
  playClip("KRV_idle_pray");
}

}  // namespace game
