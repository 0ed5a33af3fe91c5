#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/Bounds.h"

namespace engine {

// One room of an indoor level, for the renderer's visibility: a box in the
// object's space. What lies in a room is drawn only when the room can be seen
// from the camera's room through open portals (OcclusionPortal). Rooms are
// level data that never move; a level without any draws everything in view.
class OcclusionArea : public Component {
 public:
  const char* typeName() const override { return "OcclusionArea"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  /// Centre of the box in the object's space. [Units: m]
  Vec3 center{0};
  /// Size of the box in the object's space. [Units: m] [Limits: > 0]
  Vec3 size{1};

  Bounds worldBounds() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
