#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class Slider;
}  // namespace engine

namespace game {

// The brightness screen: a dark symbol on black that the player makes barely
// visible with a slider. It opens by itself on the first start (no brightness
// stored yet) and from the display page; the slider previews the brightness
// at once, and the choice is stored when the player is done.
class KRV_BrightnessCalibration : public engine::Component {
 public:
  static KRV_BrightnessCalibration* instance;

  const char* typeName() const override { return "KRV_BrightnessCalibration"; }
  bool wantsFrameCalls() const override { return false; }

  /// How dark the symbol is drawn: barely visible on a well-set display. [Units: encoded grey] [Limits: 0..1]
  static constexpr float kSymbolLevel = 0.04f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Open();
  void OnSliderChanged(float value);
  void Done();

  engine::Ref<engine::GameObject> panel;
  /// The parts of the symbol, all drawn at the symbol's level.
  std::vector<engine::Ref<engine::Image>> symbol;
  engine::Ref<engine::Slider> slider;
  bool openOnFirstStart = true;
  /// [Units: encoded grey] [Limits: 0..1]
  float symbolLevel = kSymbolLevel;

 private:
  void paint(float brightness);
  bool opening_ = false;
};

}  // namespace game
