/*
 * Turns the distance that a forward ray travels into a target intensity and range, and smooths the
 * light toward them in every LateUpdate. Start records the first pose and targets, and later pose
 * changes refresh them.
 */
#include "game/player/KRV_TorchLightDistance.h"

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Light.h"

namespace game {

engine::Transform& KRV_TorchLightDistance::torch() const { return torchTransform ? *torchTransform : transform(); }

void KRV_TorchLightDistance::Start() {
  lastPosition = torch().position();
  lastRotation = torch().rotation();
  computeTargets();
}

void KRV_TorchLightDistance::computeTargets() {
  engine::RaycastHit hit;
  if (engine::PhysicsWorld::Raycast(world(), torch().position(), torch().forward(), &hit, maxDistance)) {
    // With the default values a hit at 5 m gives t = 0.5, hence intensity 1 + 3 * 0.5 = 2.5 and
    // range 4 + 11 * 0.5 = 9.5.
    const float t = std::clamp(hit.distance / maxDistance, 0.0f, 1.0f);
    targetIntensity = minIntensity + (maxIntensity - minIntensity) * t;
    targetRange = minRange + (maxRange - minRange) * t;
  } else {
    targetIntensity = maxIntensity;
    targetRange = maxRange;
  }
}

void KRV_TorchLightDistance::LateUpdate() {
  engine::Transform& t = torch();
  const engine::Vec3 moved = t.position() - lastPosition;
  // The ray is cast only when the torch moved or turned.
  if (glm::dot(moved, moved) >= 1e-10f || glm::dot(t.rotation(), lastRotation) <= 0.999999f) {
    computeTargets();
    // Stored only along with new targets, so that very slow motion adds up until it passes the
    // threshold instead of being lost frame by frame.
    lastPosition = t.position();
    lastRotation = t.rotation();
  }
  if (!torchLight) return;
  const float dt = world().time().deltaTime();
  const float unlimited = std::numeric_limits<float>::infinity();
  torchLight->intensity =
      engine::math::smoothDamp(torchLight->intensity, targetIntensity, intensityVelocity, smoothSpeed, unlimited, dt);
  torchLight->range = engine::math::smoothDamp(torchLight->range, targetRange, rangeVelocity, smoothSpeed, unlimited, dt);
}

}  // namespace game
