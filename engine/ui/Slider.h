#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A value in [minValue, maxValue] set by code or by pressing and dragging.
// The pointer's place along the handle's parent rectangle (else the fill's
// parent, else the slider's own rectangle) gives the value; pressing on the
// handle itself keeps the grip offset so the handle does not jump. The fill
// and handle anchors follow the value.
class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  const char* typeName() const override { return "Slider"; }
  void Start() override { updateVisuals(); }

  UiEvent<float> onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  /// One left or right press of the menus' keys moves the value by this share of the
  /// range (at least 1 for whole numbers). [Limits: > 0..1]
  float keyStep = 0.05f;

  float value() const { return value_; }
  /// Clamped (and rounded for whole numbers); handlers run only if the value changed.
  void setValue(float value);
  void SetValueWithoutNotify(float value);
  float minValue() const { return minValue_; }
  void setMinValue(float v);
  float maxValue() const { return maxValue_; }
  void setMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool whole);
  /// 0..1 along the range.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  unsigned handledPointerEvents() const override { return kDown | kUp | kDrag; }
  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }
  void OnDrag(PointerEventData& eventData) override;
  /// Left and right step a horizontal slider; a vertical one lets the focus move.
  bool OnMove(int direction) override;

 private:
  void set(float value, bool notify);
  float clampValue(float v) const;
  bool mayDrag() const;
  void updateDrag(Vec2 screenPoint);
  void updateVisuals();
  RectTransform* clickRect() const;
  int axis() const { return (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float value_ = 0;
  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  Vec2 offset_{0, 0};
};

}  // namespace engine
