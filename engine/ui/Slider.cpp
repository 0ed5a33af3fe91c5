/*
 * Keeps a number inside its range and lays out the fill and handle to match. Keys, drags and the
 * setters all end in set(), which clamps, stores, redraws and then notifies. A press records the
 * grip offset or jumps at once; updateDrag() turns the pointer's place in clickRect() into a
 * fraction of the range.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::clampValue(float v) const {
  // The limits are ordered first, so a minimum above the maximum still gives a usable interval.
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = v < lo ? lo : (v > hi ? hi : v);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::set(float v, bool notify) {
  const float clamped = clampValue(v);
  if (clamped == value_) {
    // The range may have changed though the value did not: a value of 5 goes from half to a
    // quarter of the track when the maximum rises from 10 to 20.
    updateVisuals();
    return;
  }
  value_ = clamped;
  updateVisuals();
  // Handlers run last, when value and visuals already agree, and no member is touched afterwards
  // because a handler may destroy the slider.
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::setValue(float v) { set(v, true); }

bool Slider::OnMove(int step) {
  if (axis() != 0 || !IsInteractable()) return false;
  float by = std::abs(maxValue_ - minValue_) * keyStep;
  // On a range of 0 to 4 the default share gives 0.2, which rounds to 0; the floor of 1 keeps the
  // key working.
  if (wholeNumbers_) by = std::max(1.0f, std::round(by));
  set(value_ + (reversed() ? -step : step) * by, true);
  // Also true at the end of the range, so the focus stays on the slider.
  return true;
}
void Slider::SetValueWithoutNotify(float v) { set(v, false); }

void Slider::setMinValue(float v) {
  minValue_ = v;
  set(value_, true);
}

void Slider::setMaxValue(float v) {
  maxValue_ = v;
  set(value_, true);
}

void Slider::setWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  set(value_, true);
}

float Slider::normalizedValue() const {
  if (std::fabs(maxValue_ - minValue_) < 1e-12f) return 0;
  return math::inverseLerp(minValue_, maxValue_, value_);
}

void Slider::setNormalizedValue(float t) { setValue(minValue_ + (maxValue_ - minValue_) * math::clamp01(t)); }

void Slider::updateVisuals() {
  const float t = normalizedValue();
  const int a = axis();
  if (RectTransform* fill = fillRect.get()) {
    Image* image = fill->gameObject().GetComponent<Image>();
    if (image && image->type == Image::Type::Filled) {
      image->fillAmount = t;
    } else {
      fill->anchorMin = Vec2(0, 0);
      fill->anchorMax = Vec2(1, 1);
      if (reversed()) {
        fill->anchorMin[a] = 1 - t;
      } else {
        fill->anchorMax[a] = t;
      }
    }
  }
  if (RectTransform* handle = handleRect.get()) {
    Vec2 lo(0, 0), hi(1, 1);
    // Both anchors meet on the sliding axis, so sizeDelta alone sets the handle's length there.
    lo[a] = hi[a] = reversed() ? 1 - t : t;
    handle->anchorMin = lo;
    handle->anchorMax = hi;
  }
}

RectTransform* Slider::clickRect() const {
  auto parentRect = [](RectTransform* rt) -> RectTransform* {
    if (!rt || !rt->transform().parent()) return nullptr;
    return rt->transform().parent()->gameObject().GetComponent<RectTransform>();
  };
  if (RectTransform* r = parentRect(handleRect.get())) return r;
  if (RectTransform* r = parentRect(fillRect.get())) return r;
  return gameObject().GetComponent<RectTransform>();
}

bool Slider::mayDrag() const { return IsInteractable(); }

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!mayDrag()) return;
  Selectable::OnPointerDown(eventData);
  offset_ = Vec2(0, 0);
  RectTransform* handle = handleRect.get();
  Vec2 local;
  if (handle && handle->containsScreenPoint(eventData.pressPosition) &&
      handle->screenPointToLocal(eventData.pressPosition, local)) {
    offset_ = local;
  } else {
    updateDrag(eventData.position);
  }
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (!mayDrag()) return;
  updateDrag(eventData.position);
}

void Slider::updateDrag(Vec2 screenPoint) {
  RectTransform* area = clickRect();
  if (!area) return;
  const UiRect r = area->rect();
  const int a = axis();
  if (r.size[a] <= 0) return;
  Vec2 local;
  if (!area->screenPointToLocal(screenPoint, local)) return;
  // Moves the origin from the pivot to the lower corner. With a width of 200 and a centred pivot,
  // local 50 becomes 150; a grip offset of 10 leaves 140, so t is 0.7.
  local -= r.min;
  const float t = math::clamp01((local - offset_)[a] / r.size[a]);
  setNormalizedValue(reversed() ? 1 - t : t);
}

}  // namespace engine
