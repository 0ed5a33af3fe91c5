#pragma once

#include <array>

#include "engine/core/MathTypes.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Outline;

// One graphic to draw, resolved for the renderer and the pointer raycast.
// Pointers stay valid until the end of the frame in which the list was built.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  GameObject* object = nullptr;
  /// The canvas whose batch this graphic is drawn in.
  Canvas* canvas = nullptr;
  int sortingOrder = 0;
  /// World-space canvas: corners are world positions; otherwise screen pixels (z = 0).
  bool worldSpace = false;
  /// Bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> corners{};
  /// Screen-space bounds of the corners.
  UiRect bounds;
  /// The graphic's rectangle in its own units, for text layout and fills.
  UiRect localRect;
  /// Own units to pixels (canvas scale times the object's scale), for font sizes.
  float pixelScale = 1;
  /// Colour to draw: color x tint x fadeAlpha x canvas-group alpha.
  Vec4 color{1, 1, 1, 1};
  float groupAlpha = 1;
  bool groupBlocksRaycasts = true;
  bool groupInteractable = true;
  /// The enabled outline on the same object, if any.
  const Outline* outline = nullptr;
};

}  // namespace engine
