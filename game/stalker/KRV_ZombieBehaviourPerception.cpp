// KRV_ZombieBehaviour: sight, the two view cones, the notice routine, and
// hearing (the noise level, its decay and the hearing routine).

#include <algorithm>
#include <cmath>

#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_MyController.h"
#include "game/links/GrellDoorLink.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {

namespace {

/// The sight ray aims this far below the player's eyes. [Units: m]
constexpr float kSightAimBelowEyes = 0.2f;
/// An upright Grell looks from this far above its body's centre. [Units: m]
constexpr float kSightOriginUpright = 0.7f;

}  // namespace

// ---------------------------------------------------------------- sight

void KRV_ZombieBehaviour::sightTest() {
  // A missing or hidden player counts as unseen before any ray is cast, so stepping into a hide
  // clears canSeePlayer on the next call even with a free line of sight.
  KRV_MyController* p = player();
  if (!p || p->isHidden) {
    canSeePlayer = false;
    return;
  }
  canSeePlayer = playerVisibleFrom(transform().position(), standup, *p);
}

// Casts one ray from the body, raised by kSightOriginUpright when upright, to a point just below
// the player's eyes. What the ray reports must carry the Player tag: a wall in between, or nothing
// within distanceToSeePlayer, both give false. The pose comes in as arguments, so a place or
// stance other than the current one can be tested too.
bool KRV_ZombieBehaviour::playerVisibleFrom(const engine::Vec3& body, bool upright, const KRV_MyController& p) const {
  const engine::Vec3 origin = body + engine::Vec3(0, upright ? kSightOriginUpright : 0.0f, 0);
  const engine::Vec3 end = playerEyes(p) - engine::Vec3(0, kSightAimBelowEyes, 0);
  engine::RaycastHit hit;
  return castRay(origin, end - origin, distanceToSeePlayer, layersToCheckifSeePlayer, hit) && hit.gameObject &&
         hit.gameObject->compareTag("Player");
}

// Only an angle test on the player: walls and distance play no part here. The result is also kept
// in isInFov, so a call changes state even when the caller drops the answer.
bool KRV_ZombieBehaviour::IsInFOV() {
  KRV_MyController* p = player();
  if (!p) {
    isInFov = false;
    return false;
  }
  // While it stands and looks about, the head's sweep is what it sees with.
  const bool fromEyes = (state_ == GrellState::IDLE || state_ == GrellState::LOOKING_AROUND) && eyesTrans;
  const engine::Vec3 origin = fromEyes ? eyesTrans->position() : transform().position();
  const engine::Vec3 forward = fromEyes ? eyesTrans->forward() : transform().forward();
  const engine::Vec3 toPlayer = p->transform().position() - origin;
  // The angle stays 0, which counts as inside the cone, when either vector is too short to have a
  // direction. Otherwise it is measured from the forward axis in three dimensions, so kFovDegrees
  // is half the cone's full width and a height difference counts as well.
  float angle = 0;
  if (glm::dot(forward, forward) > 1e-12f && glm::dot(toPlayer, toPlayer) > 1e-12f)
    angle = engine::math::angleBetween(forward, toPlayer);
  isInFov = angle <= kFovDegrees;
  return isInFov;
}

// The reverse test, from the player's forward axis to the Grell. Like IsInFOV it ignores
// obstacles, but it stores nothing.
bool KRV_ZombieBehaviour::IsInPlayersFOV() const {
  KRV_MyController* p = player();
  if (!p) return false;
  const engine::Vec3 forward = p->transform().forward();
  const engine::Vec3 toGrell = transform().position() - p->transform().position();
  if (glm::dot(forward, forward) < 1e-12f || glm::dot(toGrell, toGrell) < 1e-12f) return true;
  return engine::math::angleBetween(forward, toGrell) <= kPlayersFovDegrees;
}

// The other behaviour routines are stopped before the state changes, so none of them can wake from
// its wait and steer the Grell elsewhere during the chase.
engine::Routine KRV_ZombieBehaviour::seenPlayerRoutine() {
  stopVoice();
  StopRoutine("StartLookingAround");
  StopRoutine("OpeningDoor");
  StopRoutine("HeardNoiseRoutine");
  StopRoutine("StartIdle");
  needMove = false;
  shouldMove = false;
  killTweens();
  setState(GrellState::SEEN_PLAYER);
  // In reach and in sight the attack starts at once, and the routine ends without touching
  // timerLostSeenPlayer.
  if (distanceToPlayer < 1.0f && canSeePlayer) {
    AttackPlayer(false);
    co_return;
  }
  // A stamp of 10 s and a time of 13 s give 3, so the pause is skipped; at 15 s the difference is
  // 5 and the pause may run.
  if (now() - timerLostSeenPlayer > 4.0f) {
    // The visible pause: only when the player can see it and no chase began lately.
    if (IsInPlayersFOV() && !crawling()) {
      crossFade(idleClipOneOrTwo());
      animState = ZombieAnimation::IDLE;
      co_await engine::WaitForSeconds{0.5f};
      needMove = true;
    } else {
      needMove = true;
    }
  }
  co_await engine::NextFrame{};
  // Stamped as the chase starts, so another sighting within the next 4 s goes straight on without
  // the pause.
  timerLostSeenPlayer = now();
  StartFollowingPlayer();
}

// ---------------------------------------------------------------- hearing

void KRV_ZombieBehaviour::AddNoise(const engine::Vec3& n, float amount, const std::string&) {
  // In a state not listed here a noise leaves the level and the remembered position alone. After
  // losing the player the Grell listens again only once a second has passed since
  // timerLostSeenPlayer.
  const bool listens = enabled() && (state_ == GrellState::IDLE || state_ == GrellState::LOOKING_AROUND ||
                       state_ == GrellState::GO_TO_DOOR || state_ == GrellState::OPENING_DOOR ||
                       state_ == GrellState::FOLLOWING_LAST_HEARD_POSITION || state_ == GrellState::RANDOM_WAY ||
                       state_ == GrellState::HEAR_NOISE ||
                       (state_ == GrellState::FOLLOWING_LAST_SEEN_POSITION && now() - timerLostSeenPlayer > 1.0f));
  bool heard = false;
  if (listens) {
    const int mode = KRV_VariablesGlobales::difficultyMode;
    const float factor = mode == 0 ? 0.5f : mode == 1 ? 1.0f : 2.0f;
    // Noises add up, and one is heard when it lies nearer than the summed level. With a level of 3
    // and an amount of 4, mode 2 gives 3 + 8 = 11 and a noise 10 m away is heard; mode 0 gives 3 +
    // 2 = 5 and it is not.
    currentNoiseDistance += amount * factor;
    noiseDistanceToGrellAtNoiseMoment = GetDistanceBetween(n, transform().position());
    lastNoisePosition = n;
    // While crawling or already after a noise, the level and position above are still updated but
    // the routine is not restarted.
    heard = noiseDistanceToGrellAtNoiseMoment < currentNoiseDistance && !crawling() && targetType != GrellTarget::NOISE;
  }
  engine::EventStream::Emit(world(), "noise",
                            {{"pos", engine::EventStream::Position(n)},
                             {"amount", engine::EventStream::Rounded(amount)},
                             {"level", engine::EventStream::Rounded(currentNoiseDistance)},
                             {"accepted", listens},
                             {"heard", heard}});
  // Started last, because the routine reads the distance and position stored above.
  if (heard) StartRoutine("HeardNoiseRoutine", heardNoiseRoutine());
}

void KRV_ZombieBehaviour::OnDidNoiseWithObject(const engine::Vec3& n, float amount) {
  if (GetDistanceBetween(transform().position(), n) > kDeafToObjectsWithin) AddNoise(n, amount);
}

// A door used close by skips the noise level and sends the Grell straight to it, whatever its
// state. Any other use becomes a noise of random strength between the door's two hearing
// distances.
void KRV_ZombieBehaviour::OnUsedDoor(GrellDoorLink& door) {
  engine::Transform* leaf = door.movingPart();
  if (door.doorType() == KRV_objectType::DOOR && leaf &&
      GetDistanceBetween(transform().position(), leaf->position()) < kDoorHeardWithin) {
    // openingDoorRoutine chooses what follows by targetType; this value leads it on to
    // StartFollowingLastSeenPosition once it is done with the door.
    targetType = GrellTarget::LAST_SEEN_PLAYER_POSITION;
    setDoorTarget(&door);
    if (KRV_MyController* p = player()) targetPosition = playerFeet(*p);
    StartGoToDoor();
    return;
  }
  const engine::Vec3 at = door.GetNoisePosition();
  AddNoise(at, world().random().range(door.minHearDistance(), door.maxHearDistance()));
}

// Runs without an end and lowers the noise level once a second, so separate noises add up only
// when they come close together.
engine::Routine KRV_ZombieBehaviour::noiseBehaviour() {
  co_await engine::WaitForSeconds{1.0f};
  for (;;) {
    // The upper limit is applied here and not in AddNoise, so a burst can stand above
    // kNoiseLevelMax until the next tick.
    currentNoiseDistance = std::clamp(currentNoiseDistance - kNoiseDecayPerSecond, 0.0f, kNoiseLevelMax);
    co_await engine::WaitForSeconds{1.0f};
  }
}

engine::Routine KRV_ZombieBehaviour::heardNoiseRoutine() {
  killTweens();
  setState(GrellState::HEAR_NOISE);
  shouldMove = false;
  needMove = false;
  // While this target stands, AddNoise does not start the routine anew.
  targetType = GrellTarget::NOISE;
  // Only a near noise makes it hesitate: for one frame if the player is inside the view cone,
  // otherwise for a second. IsInFOV asks about the player, not about the noise.
  if (noiseDistanceToGrellAtNoiseMoment < 5.0f) {
    if (IsInFOV()) {
      co_await engine::NextFrame{};
    } else {
      if (!crawling()) {
        crossFade(idleClipOneOrTwo());
        animState = ZombieAnimation::IDLE;
      }
      co_await engine::WaitForSeconds{1.0f};
    }
  }
  // lastNoisePosition is read after the waits, so a later noise that arrived meanwhile is the one
  // it turns to. The wait below matches the turn's 0.3.
  turnToward(lastNoisePosition - transform().position(), 0.3f);
  co_await engine::WaitForSeconds{0.3f};
  StartFollowingHeardPosition();
}

}  // namespace game
