/*
 * Takes pointer drags over its area and feeds each movement to the mouse look through OnDrag,
 * which does nothing while no look instance exists. The start and end of a drag reach only empty
 * hooks.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/ui/PointerHandler.h"

namespace game {

// The look area of the touch HUD: drags on it turn the view.
class KRV_DragZone : public engine::Component, public engine::PointerHandler {
 public:
  const char* typeName() const override { return "KRV_DragZone"; }
  bool wantsFrameCalls() const override { return false; }

  unsigned handledPointerEvents() const override { return kDown | kUp | kBeginDrag | kDrag | kEndDrag; }
  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override { OnStartOrbit(eventData.delta); }
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override { OnFinishOrbit(eventData.delta); }

  // Both hooks are empty, so the deltas delivered at a drag's start and end do not turn the view.
  void OnStartOrbit(engine::Vec2 delta) {}
  void OnFinishOrbit(engine::Vec2 delta) {}
};

}  // namespace game
