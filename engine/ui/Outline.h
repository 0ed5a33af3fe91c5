#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

// An outline drawn around the graphic on the same object while enabled.
class Outline : public Component {
 public:
  const char* typeName() const override { return "Outline"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  Vec4 effectColor{0, 0, 0, 0.5f};
  /// [Units: canvas units]
  Vec2 effectDistance{1, -1};
  /// The outline's alpha is multiplied by the graphic's.
  bool useGraphicAlpha = true;
};

}  // namespace engine
