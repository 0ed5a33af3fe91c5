/*
 * Picks a target each late frame from the Grell's state, measures its signed angle from the root's
 * forward, and hands that to KRV_BoneTurn. Start has to find KRV_ZombieBehaviour on the root
 * object first; without it LateUpdate does nothing. Attack and crawl also leave the animated pose
 * untouched.
 */
#include "game/stalker/KRV_NeckBehaviour.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/stalker/KRV_BoneTurn.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {


void KRV_NeckBehaviour::Start() {
  grell_ = transform().root()->gameObject().GetComponent<KRV_ZombieBehaviour>();
  currentRotation = transform().localRotation();
}

void KRV_NeckBehaviour::LateUpdate() {
  if (!grell_) return;
  if (grell_->animState == ZombieAnimation::ATTACK || grell_->animState == ZombieAnimation::CRAWL) return;
  const engine::Vec3 at = grell_->transform().position();
  engine::Vec3 d{0, 0, 0};
  bool allowed = false;
  if (grell_->state() == GrellState::HEAR_NOISE) {
    d = grell_->lastNoisePosition - at;
    allowed = true;
  } else if (const KRV_MyController* player = KRV_PlayersManager::CurrentChild()) {
    d = player->transform().position() - at;
    allowed = grell_->state() == GrellState::SEEN_PLAYER || grell_->state() == GrellState::FOLLOWING_PLAYER;
  }
  // Without an allowed target the angle stays 0 and Apply still runs, so the last target's angle
  // is not kept.
  float angle = 0;
  if (allowed) {
    angle = KRV_BoneTurn::SignedAngle(d, transform().root()->forward());
    // Behind the Grell the neck shows its animated pose and the smoothed turn waits.
    if (angle < -kLimit || angle > kLimit) return;
    // Moves negative angles into 0..360: -30 becomes 330, which the floor of 270 below leaves
    // alone.
    if (angle < 0) angle += 360;
    angle = angle > 180 ? std::max(angle, 360 - kLimit) : std::min(angle, kLimit);
  }
  rotationAngle = angle;
  KRV_BoneTurn::Apply(transform(), currentRotation, angle, turnAxis, smoothRotation * world().time().deltaTime());
}

}  // namespace game
