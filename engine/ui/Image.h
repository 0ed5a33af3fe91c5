#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// A sprite (by content name) or a plain coloured rectangle when the sprite is empty.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  const char* typeName() const override { return "Image"; }

  std::string sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  /// Filled images only.
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  /// [Limits: 0..1]
  float fillAmount = 1;
  bool fillClockwise = true;
};

}  // namespace engine
