#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace game {

// An image (a stain, a face on a poster, an overlay) that stutters in and
// out at random from its first frame on.
class KRV_FlickeringImage : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_FlickeringImage"; }
  void Start() override;

  /// The same object's image when not set.
  engine::Ref<engine::Image> targetImage;
  /// [Limits: 0..1]
  float minAlpha = 0;
  float maxAlpha = 1;
  /// Longest pause between steps; the shortest is 0.05 s. [Units: s] [Limits: >= 0.05]
  float flickerSpeed = 0.1f;
  engine::Vec4 originalColor{1, 1, 1, 1};

 private:
  engine::Routine flickerRoutine();
};

}  // namespace game
