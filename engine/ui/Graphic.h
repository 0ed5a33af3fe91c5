#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

class Canvas;
class RectTransform;

// Base of everything a canvas draws. Colours are RGBA in 0..1 (x, y, z, w).
//
// The colour drawn is color x tint x (1, 1, 1, fadeAlpha) x the canvas
// groups' alpha. `color` is the object's own colour that behaviours set;
// `tint` belongs to the widget that uses this graphic as its target
// (pressed, disabled) and `fadeAlpha` to a toggle showing its check mark, so
// neither overwrites a colour a behaviour chose.
class Graphic : public Component {
 public:
  const char* typeName() const override { return "Graphic"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  Vec4 color{1, 1, 1, 1};
  /// Off: pointers pass through this graphic.
  bool raycastTarget = true;
  Vec4 tint{1, 1, 1, 1};
  float fadeAlpha = 1;

  /// For alpha tweens (getter/setter pairs).
  float getAlpha() const { return color.w; }
  void setAlpha(float alpha) { color.w = alpha; }

  /// The nearest canvas up the hierarchy, if any.
  Canvas* canvas() const;
  RectTransform* rectTransform() const;

  /// A colour from the 0..255 scale.
  static Vec4 Rgba255(int r, int g, int b, int a = 255);
};

}  // namespace engine
