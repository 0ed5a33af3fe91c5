#include "game/stalker/KRV_HeadBehaviour.h"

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

void KRV_HeadBehaviour::Start() {
  grell_ = transform().root()->gameObject().GetComponent<KRV_ZombieBehaviour>();
  currentRotation = transform().localRotation();
}

void KRV_HeadBehaviour::LateUpdate() {
  if (!grell_) return;
  if (grell_->state() != GrellState::NONE && grell_->state() != GrellState::FOLLOWING_PLAYER) return;
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (!player || !player->eyesTrans) return;
  const engine::Vec3 d = player->eyesTrans->position() - (transform().position() + transform().right() * 0.5f);
  const engine::Vec3 forward = transform().root()->forward();
  const float len = glm::length(d) * glm::length(forward);
  if (len <= 1e-6f) return;
  float angle = engine::math::kRad2Deg * std::acos(std::clamp(glm::dot(d, forward) / len, -1.0f, 1.0f));
  if (d.z * forward.x - d.x * forward.z < 0) angle = -angle;
  if (angle < 0) angle += 360;
  angle = angle > 180 ? std::max(angle, minAngle + 360.0f) : std::min(angle, static_cast<float>(maxAngle));
  rotationAngle = angle;
  engine::Quat goal = transform().localRotation() * glm::angleAxis(glm::radians(angle), glm::normalize(turnAxis));
  // A turn of 360 degrees is the same pose with the opposite sign; blend the short way.
  if (glm::dot(currentRotation, goal) < 0) goal = -goal;
  const float t = std::clamp(smoothRotation * world().time().deltaTime(), 0.0f, 1.0f);
  currentRotation = glm::normalize(glm::lerp(currentRotation, goal, t));
  transform().setLocalRotation(currentRotation);
}

}  // namespace game
