#include "game/player/PlayerAutomationAvatar.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"

namespace game {

engine::Vec3 PlayerAutomationAvatar::feetPosition() const {
  return player_.feetPosition ? player_.feetPosition->position() : player_.transform().position();
}

bool PlayerAutomationAvatar::teleportTo(const engine::Vec3& feet, std::string& reason) {
  engine::Transform& body = player_.transform();
  const engine::Vec3 offset = player_.feetPosition ? player_.feetPosition->position() - body.position() : engine::Vec3(0);
  const engine::Vec3 to = feet - offset;
  // A body at infinity or NaN never comes back: physics and every distance break on it.
  if (!std::isfinite(to.x) || !std::isfinite(to.y) || !std::isfinite(to.z)) {
    reason = "the point is not a finite position";
    return false;
  }
  body.setPosition(to);
  // The rig follows the eyes after the frame; put it there now so a look or a ray in between sees the new place.
  KRV_SimpleSmoothMouseLook* look = KRV_SimpleSmoothMouseLook::instance;
  if (look && player_.eyesTrans && !player_.isHidden) look->transform().setPosition(player_.eyesTrans->position());
  return true;
}

bool PlayerAutomationAvatar::lookToward(const engine::Vec3& point, std::string& reason) {
  KRV_SimpleSmoothMouseLook* look = KRV_SimpleSmoothMouseLook::instance;
  if (!look) {
    reason = "the scene has no look controller";
    return false;
  }
  if (!look->canLook) {
    reason = "the view does not take look input now";
    return false;
  }
  const engine::Vec3 from = look->transform().position();
  const engine::Vec3 to = point - from;
  if (glm::dot(to, to) < 1e-8f) {
    reason = "the point is where the view is";
    return false;
  }
  look->desiredX = engine::math::wrapAngle360(engine::math::kRad2Deg * std::atan2(to.x, to.z));
  const float pitch = -engine::math::kRad2Deg * std::atan2(to.y, std::hypot(to.x, to.z));
  look->desiredY = std::fmax(-KRV_SimpleSmoothMouseLook::kPitchLimit, std::fmin(KRV_SimpleSmoothMouseLook::kPitchLimit, pitch));
  // Turned at once, as a script expects the next command to see the new view.
  if (look->camTransform) look->camTransform->setEulerAngles({look->desiredY, look->desiredX, 0});
  player_.transform().setEulerAngles({0, look->desiredX, 0});
  return true;
}

}  // namespace game
