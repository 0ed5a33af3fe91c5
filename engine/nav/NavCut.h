#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

// Removes a rectangle of the walkable mesh, centred on the object and turned
// with its yaw, while the rectangle has a size. Changes to the fields or to
// the object's pose take effect at Refresh(), which also brings the mesh up
// to date at once, so a path query right after sees it (doors call it when
// they finish opening or closing).
class NavCut : public Component {
 public:
  const char* typeName() const override { return "NavCut"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  /// Size along the object's x and z; zero in either cuts nothing. [Units: m] [Limits: >= 0]
  Vec2 rectangle{1.0f, 1.0f};
  /// Height of the cut box; floors within it are cut. [Units: m] [Limits: > 0]
  float height = 2.0f;
  /// Box centre in the object's space (unscaled). [Units: m]
  Vec3 center{0.0f};

  /// Applies the current rectangle and pose and updates the mesh now.
  void Refresh();

 private:
  void apply();
  int handle_ = 0;
};

}  // namespace engine
