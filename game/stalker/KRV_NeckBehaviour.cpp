#include "game/stalker/KRV_NeckBehaviour.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {

namespace {

/// Angle between d and the forward direction on the ground plane (0 to 180), negative when d
/// lies to the side the turn test calls negative.
float signedGroundAngle(const engine::Vec3& d, const engine::Vec3& forward) {
  const float len = glm::length(d) * glm::length(forward);
  if (len <= 1e-6f) return 0;
  float angle = engine::math::kRad2Deg * std::acos(std::clamp(glm::dot(d, forward) / len, -1.0f, 1.0f));
  if (d.z * forward.x - d.x * forward.z < 0) angle = -angle;
  return angle;
}

}  // namespace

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
  float angle = 0;
  if (allowed) {
    angle = signedGroundAngle(d, transform().root()->forward());
    // Behind the Grell the neck shows its animated pose and the smoothed turn waits.
    if (angle < -kLimit || angle > kLimit) return;
    if (angle < 0) angle += 360;
    angle = angle > 180 ? std::max(angle, 360 - kLimit) : std::min(angle, kLimit);
  }
  rotationAngle = angle;
  engine::Quat goal = transform().localRotation() * glm::angleAxis(glm::radians(angle), glm::normalize(turnAxis));
  // A turn of 360 degrees is the same pose with the opposite sign; blend the short way.
  if (glm::dot(currentRotation, goal) < 0) goal = -goal;
  const float t = std::clamp(smoothRotation * world().time().deltaTime(), 0.0f, 1.0f);
  currentRotation = glm::normalize(glm::lerp(currentRotation, goal, t));
  transform().setLocalRotation(currentRotation);
}

}  // namespace game
