/*
 * Forwards the queries and commands of two link interfaces to one KRV_ZombieBehaviour. The queries
 * read its state, animation, target and transforms at the moment of the call, so callers never get
 * a stored answer. The commands pass their arguments straight through. The object holds only a
 * reference, so it must not be used after that Grell is gone.
 */
#include "game/stalker/GrellStalkerLink.h"

#include "engine/core/Transform.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace game {

namespace {
/// Head height above the body's centre when the scene gives no look point. [Units: m]
constexpr float kHeadAboveBody = 0.8f;
}  // namespace

engine::Vec3 GrellStalkerLink::stalkerPosition() const { return grell_.transform().position(); }

// Prefers `yaw` over `eyesTrans`. With neither set, a body centre at height 1.0 gives a head point
// at 1.8.
engine::Vec3 GrellStalkerLink::headPoint() const {
  if (grell_.yaw) return grell_.yaw->position();
  if (grell_.eyesTrans) return grell_.eyesTrans->position();
  return grell_.transform().position() + engine::Vec3(0, kHeadAboveBody, 0);
}

bool GrellStalkerLink::isInactive() const { return grell_.state() == GrellState::NONE; }
bool GrellStalkerLink::isAttacking() const { return grell_.state() == GrellState::ATTACK; }
bool GrellStalkerLink::hasSeenPlayer() const { return grell_.state() == GrellState::SEEN_PLAYER; }
bool GrellStalkerLink::IsInPlayersFOV() { return grell_.IsInPlayersFOV(); }
bool GrellStalkerLink::IsInFOV() { return grell_.IsInFOV(); }
bool GrellStalkerLink::canSeePlayer() const { return grell_.canSeePlayer; }
void GrellStalkerLink::setSawPlayerHiding(bool saw) { grell_.sawPlayerHiding = saw; }
// Reads the animation, not the state, so it can be true together with the state queries above.
bool GrellStalkerLink::isCrawling() const { return grell_.animState == ZombieAnimation::CRAWL; }
// Walking to the last seen position still counts as a chase, so losing sight of the player does
// not by itself end it.
bool GrellStalkerLink::isChasingPlayer() const {
  return grell_.state() == GrellState::FOLLOWING_PLAYER || grell_.state() == GrellState::FOLLOWING_LAST_SEEN_POSITION;
}

void GrellStalkerLink::OnDidNoiseWithObject(const engine::Vec3& point, float noiseDistance) {
  grell_.OnDidNoiseWithObject(point, noiseDistance);
}

void GrellStalkerLink::AddNoise(const engine::Vec3& point, float amount) { grell_.AddNoise(point, amount); }
void GrellStalkerLink::BlockGrell() { grell_.BlockGrell(); }
void GrellStalkerLink::ResetGrell() { grell_.ResetGrell(); }
void GrellStalkerLink::SetPrayingInRitual() { grell_.SetPrayingInRitual(); }
void GrellStalkerLink::StartRagDoll(const engine::Vec3& point) { grell_.StartRagDoll(point); }

void GrellStalkerLink::OnUsedDoor(KRV_OpenCloseBehaviour& door) { grell_.OnUsedDoor(door); }
bool GrellStalkerLink::targetIsPlayer() const { return grell_.targetType == GrellTarget::PLAYER; }

}  // namespace game
