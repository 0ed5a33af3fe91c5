#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Pointer events for UI components (a component derives from Component and
// from this). The event system sends each event to the nearest object up the
// hierarchy from the hit graphic that has an active, enabled component
// handling that event, and there to every such component.
//
// handledPointerEvents says which events a component takes, so that, say, a
// button inside a drag area leaves the drag to the area.
class PointerHandler {
 public:
  static constexpr unsigned kDown = 1u << 0;
  static constexpr unsigned kUp = 1u << 1;
  static constexpr unsigned kClick = 1u << 2;
  static constexpr unsigned kBeginDrag = 1u << 3;
  static constexpr unsigned kDrag = 1u << 4;
  static constexpr unsigned kEndDrag = 1u << 5;
  static constexpr unsigned kAll = kDown | kUp | kClick | kBeginDrag | kDrag | kEndDrag;

  virtual ~PointerHandler() = default;

  virtual unsigned handledPointerEvents() const { return kAll; }

  virtual void OnPointerDown(PointerEventData& eventData) {}
  virtual void OnPointerUp(PointerEventData& eventData) {}
  virtual void OnPointerClick(PointerEventData& eventData) {}
  /// Sent to the drag handler at press time, before any drag.
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) {}
  virtual void OnBeginDrag(PointerEventData& eventData) {}
  virtual void OnDrag(PointerEventData& eventData) {}
  virtual void OnEndDrag(PointerEventData& eventData) {}
};

}  // namespace engine
