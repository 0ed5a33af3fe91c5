// KRV_ZombieBehaviour: closed doors on the way. The path graph runs through
// closed doors, so the Grell looks ahead along its path for one, walks to its
// enter point and opens it (rattling a locked one first), then goes on.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/player/KRV_MyController.h"
#include "game/links/GrellDoorLink.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {

namespace {

/// Way points are tested this far above the floor, under door handles and over thresholds. [Units: m]
constexpr float kLookAheadHeight = 0.3f;
/// A door farther ahead of a way point than this is not seen yet. [Units: m]
constexpr float kLookAheadReach = 2.0f;
/// Only the first segments of a long path are examined.
constexpr std::size_t kLongPath = 7;
constexpr std::size_t kLongPathPoints = 5;
/// The door routine gives up and idles after this. [Units: s]
constexpr float kDoorWatchdog = 5.0f;
/// The pass-through walk takes this long per metre between the enter points. [Units: s/m]
constexpr float kPassSecondsPerMetre = 1.5f;
/// Margin of the watchdog over a pass-through's own waits. [Units: s]
constexpr float kPassWatchdogSlack = 1.0f;

GrellDoorLink* doorOn(engine::GameObject* object) {
  return object ? object->GetComponentInParent<GrellDoorLink>() : nullptr;
}

}  // namespace

GrellDoorLink* KRV_ZombieBehaviour::doorTarget() const { return dynamic_cast<GrellDoorLink*>(doorTarget_.get()); }

void KRV_ZombieBehaviour::setDoorTarget(GrellDoorLink* door) { doorTarget_ = dynamic_cast<engine::Component*>(door); }

void KRV_ZombieBehaviour::CheckDoorInNextNodes() {
  const std::vector<engine::Vec3>& points = wayPoints();
  if (points.empty()) return;
  const std::size_t n = points.size() > kLongPath ? kLongPathPoints : points.size();
  const engine::Vec3 up(0, kLookAheadHeight, 0);
  for (std::size_t i = 1; i < n; ++i) {
    const engine::Vec3 from = points[i - 1] + up;
    engine::RaycastHit hit;
    if (!castRay(from, points[i] + up - from, kLookAheadReach, engine::PhysicsWorld::kDefaultRaycastLayers, hit))
      continue;
    GrellDoorLink* door = doorOn(hit.gameObject);
    if (!door || door->doorType() != KRV_objectType::DOOR) continue;
    const int s = door->doorState();
    if (s != GrellDoorLink::kClosed && s != GrellDoorLink::kClosedByKey) continue;
    setDoorTarget(door);
    StartGoToDoor();
    return;
  }
}

void KRV_ZombieBehaviour::FixOpeningDoor() {
  if (state_ == GrellState::OPENING_DOOR) StartIdle();
}

engine::Routine KRV_ZombieBehaviour::openingDoorRoutine() {
  shouldMove = false;
  needMove = false;
  desiredAnimState = animState;
  GrellDoorLink* door = doorTarget();
  engine::Transform* enter = door ? door->GetNearestEnterPosition(grellFeet()) : nullptr;
  engine::Ref<engine::Transform> opposite = (door && enter) ? door->GetOppositePosition(enter) : nullptr;
  if (enter) turnToward(enter->forward(), 0.5f);
  setState(GrellState::OPENING_DOOR);
  Invoke("FixOpeningDoor", kDoorWatchdog, [this] { FixOpeningDoor(); });
  KRV_MyController* p = player();
  const bool trapPlayer = door && p && p->isHidden && doorOfHide(p->currentHide.get()) == door;
  if (!crawling()) {
    crossFade(idleClipOneOrTwo());
    animState = ZombieAnimation::IDLE;
    if (trapPlayer) {
      co_await engine::NextFrame{};
    } else {
      co_await engine::WaitForSeconds{targetType == GrellTarget::PLAYER ? 0.5f : 1.0f};
    }
  }

  // The door may have gone while the Grell waited; it is looked up again after every wait.
  if ((door = doorTarget())) {
    const int s = door->doorState();
    if (s == GrellDoorLink::kClosed) {
      crossFade("KRV_open");
      co_await engine::WaitForSeconds{clipLength("KRV_open")};
      if ((door = doorTarget())) {
        // The other leaves move as the Grell's too: touched as the player's, they would make
        // the player's noise and report a hand-closed door, and the Grell would hear itself.
        for (GrellDoorLink* leaf : door->otherLeaves()) {
          if (leaf) leaf->Touched(false, trapPlayer);
        }
        door->Touched(false, trapPlayer);
      }
    } else if (s == GrellDoorLink::kClosedByKey && !crawling()) {
      // The unlock comes 1.5 s after the rattle, so the touch opens the door only
      // when the clip is at least 3 s long.
      crossFade("KRV_open_inside");
      animState = ZombieAnimation::OPENING;
      const float half = clipLength("KRV_open_inside") * 0.5f;
      co_await engine::WaitForSeconds{half};
      if ((door = doorTarget())) door->FlickDoor(false);
      co_await engine::WaitForSeconds{half};
      if ((door = doorTarget())) door->Touched(false, trapPlayer);
    }
  }

  if (trapPlayer) {
    AttackPlayer(false);
    co_return;
  }
  if (targetType == GrellTarget::PLAYER || targetType == GrellTarget::LAST_SEEN_PLAYER_POSITION) {
    CancelInvoke("FixOpeningDoor");
    StartFollowingLastSeenPosition();
    co_return;
  }
  if (targetType == GrellTarget::NOISE) {
    CancelInvoke("FixOpeningDoor");
    StartFollowingHeardPosition();
    co_return;
  }
  if (!(targetType == GrellTarget::RANDOM && opposite && draw() > 0.3f)) {
    CancelInvoke("FixOpeningDoor");
    ContinueRandomWay();
    co_return;
  }

  // Through the doorway on a patrol, then shut the door behind.
  engine::Vec3 q = opposite->position();
  q.y = transform().position().y;
  const float seconds = kPassSecondsPerMetre * glm::distance(openDoorPosition, opposite->position());
  // Opening, walking through, turning and closing take longer than the 5 s
  // watchdog whatever the clips, so its idle would cut every pass short and no
  // door would ever be shut behind. The rest of the routine is bounded by its
  // own waits; the watchdog is set again to cover exactly that.
  CancelInvoke("FixOpeningDoor");
  Invoke("FixOpeningDoor", 0.3f + seconds + 0.5f + 0.5f + clipLength("KRV_open") + 0.3f + kPassWatchdogSlack,
         [this] { FixOpeningDoor(); });
  co_await engine::WaitForSeconds{0.3f};
  crossFade("KRV_walk");
  animState = ZombieAnimation::WALK;
  engine::Tween pass = engine::Tweens::Move(transform(), q, seconds);
  co_await pass.WaitForCompletion();

  crossFade(idleClipOneOrTwo());
  animState = ZombieAnimation::IDLE;
  co_await engine::WaitForSeconds{0.5f};

  door = doorTarget();
  if (!door || door->doorState() != GrellDoorLink::kOpened || !opposite) co_return;
  engine::Vec3 facing = opposite->forward();
  facing.y = 0;
  if (glm::dot(facing, facing) > 1e-10f) {
    engine::Tween turn = engine::Tweens::Rotate(transform(), engine::math::lookRotation(facing), 0.5f);
    co_await turn.WaitForCompletion();
  }

  crossFade("KRV_open");
  co_await engine::WaitForSeconds{clipLength("KRV_open")};
  if ((door = doorTarget())) {
    for (GrellDoorLink* leaf : door->otherLeaves()) {
      if (leaf) leaf->Touched(false, false);
    }
    door->Touched(false, false);
  }
  co_await engine::WaitForSeconds{0.3f};
  ContinueRandomWay();
  CancelInvoke("FixOpeningDoor");
}

}  // namespace game
