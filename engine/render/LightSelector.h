#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Light.h"

namespace engine {

struct Bounds;

// A light as the renderer sees it for one frame, in world space.
struct FrameLight {
  LightType type = LightType::Point;
  Vec3 position{0};
  Vec3 direction{0, 0, 1};  // unit, spot and directional
  Vec3 color{1};            // colour times intensity
  float range = 10;
  float cosOuter = 0;       // cosine of half the spot angle
  float cosInner = 0;       // where the cone's edge fade starts
  bool shadowed = false;    // the one light with a shadow map this frame
  std::uint64_t areas = ~std::uint64_t{0};  // the rooms it reaches (RoomVisibility::Mask)

  static FrameLight from(const Light& light);
};

// Chooses the few lights that shade one object: those whose range reaches its
// bounds (and whose cone can reach it) in a room the object touches, strongest first, with the shadowed
// light and directional lights kept ahead of the rest so the torch never drops
// out of the set.
class LightSelector {
 public:
  /// Writes up to `maxLights` indices into `lights` to `out` (cleared first). `areas` are the rooms the object
  /// touches.
  static void select(const std::vector<FrameLight>& lights, const Bounds& bounds, int maxLights, std::vector<int>& out,
                     std::uint64_t areas = ~std::uint64_t{0});
  /// Whether the light can reach anything in the box, in the rooms `areas`.
  static bool reaches(const FrameLight& light, const Bounds& bounds, std::uint64_t areas = ~std::uint64_t{0});
};

}  // namespace engine
