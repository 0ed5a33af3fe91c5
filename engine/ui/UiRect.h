#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

// An axis-aligned rectangle: lower-left corner and size (y up).
struct UiRect {
  Vec2 min{0, 0};
  Vec2 size{0, 0};

  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

}  // namespace engine
