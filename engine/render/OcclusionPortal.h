#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/Bounds.h"

namespace engine {

// An opening between rooms (OcclusionArea): a doorway, a hole in a floor, a
// window. The rooms it joins are those its box touches; a portal touching one
// room only leads outside every room. While `open` the renderer sees through
// it; a door closes it. Its box is in the space of the object it sits on,
// which should not move (put it on the doorway, not on the swinging leaf).
class OcclusionPortal : public Component {
 public:
  const char* typeName() const override { return "OcclusionPortal"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  /// Centre of the opening in the object's space. [Units: m]
  Vec3 center{0};
  /// Size of the opening in the object's space, the wall's thickness across it. [Units: m] [Limits: > 0]
  Vec3 size{1, 2, 0.2f};
  /// Whether the renderer sees through it.
  bool open = true;

  Bounds worldBounds() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
