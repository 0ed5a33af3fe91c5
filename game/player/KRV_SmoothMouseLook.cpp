/*
 * Mouse input moves two target angles, and Update eases the current yaw and pitch toward them
 * before writing both to the transform with zero roll. Start has to run first, so that the view
 * begins at the pose set in the scene.
 */
#include "game/player/KRV_SmoothMouseLook.h"

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace game {

void KRV_SmoothMouseLook::Start() {
  engine::Vec3 euler = transform().localEulerAngles();
  yaw_ = targetYaw_ = euler.y;
  // The signed form suits the pitch limits: an euler.x of 350 becomes -10, which lies within -70
  // to 70 instead of being clamped to 70.
  pitch_ = targetPitch_ = engine::math::deltaAngle(0, euler.x);
}

void KRV_SmoothMouseLook::Update() {
  const auto& input = world().service<engine::Input>();
  const float dt = world().time().deltaTime();
  const float mx = input.GetAxis("Mouse X");
  const float my = input.GetAxis("Mouse Y");
  const float unlimited = std::numeric_limits<float>::infinity();
  if (input.GetMouseButton(0)) {
    targetYaw_ += mx * sensitivity;
    targetPitch_ -= my * sensitivity;
    drift_ = 0;
    driftVelocity_ = 0;
  } else {
    drift_ = engine::math::smoothDamp(drift_, mx * sensitivity, driftVelocity_, smoothing, unlimited, dt);
    targetYaw_ += drift_;
  }
  targetPitch_ = std::clamp(targetPitch_, minPitch, maxPitch);
  yaw_ = engine::math::smoothDamp(yaw_, targetYaw_, yawVelocity_, smoothing, unlimited, dt);
  pitch_ = engine::math::smoothDamp(pitch_, targetPitch_, pitchVelocity_, smoothing, unlimited, dt);
  transform().setLocalEulerAngles({pitch_, yaw_, 0});
}

}  // namespace game
