#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class VirtualAxis;
}

namespace game {

// The on-screen movement stick: its knob follows the finger within a square
// and writes two virtual axes that the walker reads.
class KRV_Joystick : public engine::Component, public engine::PointerHandler {
 public:
  /// Stick factor while crouching: a full deflection walks at 70 % of the crouched speed.
  static constexpr float kCrouchFactor = 0.7f;
  /// Stick factor while steering the doll.
  static constexpr float kDollFactor = 0.6f;

  const char* typeName() const override { return "KRV_Joystick"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;

  /// Axes to 0, the engine's axes cleared, knob back to rest.
  void Reset();
  /// Removes both virtual axes (leaving the school for the menu).
  void UnRegisterAxis();
  /// Mirrors the keyboard axes on the knob; no stance factor.
  void UpdateFromPC(float h, float v);

  unsigned handledPointerEvents() const override { return kDown | kUp | kBeginDrag | kDrag | kEndDrag; }
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

  /// How far the knob may move from rest, per axis. [Units: screen px] [Limits: > 0]
  int MovementRange = 100;
  std::string horizontalAxisName = "Horizontal";
  std::string verticalAxisName = "Vertical";
  /// Rest position of the knob (screen px), taken before the first frame.
  engine::Vec3 m_StartPos{0, 0, 0};
  std::shared_ptr<engine::VirtualAxis> m_HorizontalVirtualAxis;
  std::shared_ptr<engine::VirtualAxis> m_VerticalVirtualAxis;

 private:
  void CreateVirtualAxes();
  void UpdateVirtualAxes(const engine::Vec3& knob);
  void placeKnob(const engine::Vec3& position);
};

}  // namespace game
