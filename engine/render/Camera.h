#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

class World;

// What a camera clears before it draws: SolidColor clears colour and depth,
// Depth keeps what earlier (lower-depth) cameras drew and clears only depth,
// Nothing clears neither.
enum class CameraClearFlags { SolidColor, Depth, Nothing };

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit
};

// A view into the world. Every enabled camera draws each frame, lowest depth
// first; a camera with higher depth draws over the ones below it.
class Camera : public Component {
 public:
  const char* typeName() const override { return "Camera"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  /// Vertical field of view. [Units: degrees] [Limits: 1..179]
  float fieldOfView = 60.0f;
  /// [Units: m] [Limits: > 0]
  float nearClipPlane = 0.1f;
  /// The view distance: nothing beyond it is drawn. [Units: m] [Limits: > nearClipPlane]
  float farClipPlane = 1000.0f;
  /// Draw order among cameras: lower first. Equal depths draw in the order they were enabled.
  float depth = 0.0f;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Vec4 backgroundColor{0, 0, 0, 1};
  /// Part of the screen drawn to, normalised (x, y from the bottom left, width, height). [Limits: 0..1]
  Vec4 viewportRect{0, 0, 1, 1};
  /// Layers this camera draws (bit per layer).
  std::uint32_t cullingMask = 0xFFFFFFFFu;

  /// World to GL eye space (right-handed, looking down -Z).
  Mat4 viewMatrix() const;
  /// The same for any pose (a spot light's shadow view): the one place the engine's left-handed frame meets GL's.
  static Mat4 viewMatrixFor(const Vec3& position, const Quat& rotation);
  /// GL clip space for the given width/height ratio.
  Mat4 projectionMatrix(float aspect) const;
  /// World point to screen pixels (origin bottom left) and the distance along the view in z; z < 0 is behind.
  Vec3 worldToScreenPoint(const Vec3& world, const Vec2& screenSize) const;
  /// The ray through a screen pixel (origin bottom left), starting on the near plane.
  Ray screenPointToRay(const Vec2& screenPoint, const Vec2& screenSize) const;

  /// The first active camera tagged "MainCamera", or nullptr.
  static Camera* main(const World& world);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
