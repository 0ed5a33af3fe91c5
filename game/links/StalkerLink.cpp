/*
 * Defines the link's shared statics, null and false until something sets them, and the floor-aware
 * distance.
 */
#include "game/links/StalkerLink.h"

#include <cmath>

namespace game {

StalkerLink* StalkerLink::instance = nullptr;
bool StalkerLink::Isrevive = false;

float StalkerLink::GetDistanceBetween(const engine::Vec3& a, const engine::Vec3& b) {
  // A point 3 m straight above measures 8, not 0.
  if (std::fabs(a.y - b.y) > 1.5f) return glm::length(a - b) + 5.0f;
  return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace game
