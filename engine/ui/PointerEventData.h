#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

// What a pointer handler is told: one per pointer (the mouse is pointer -1,
// a touch is its finger id), kept from press to release. Positions are screen
// pixels, origin bottom-left, y up.
struct PointerEventData {
  static constexpr int kMousePointerId = -1;

  int pointerId = 0;
  Vec2 position{0, 0};
  /// Movement since the previous frame. [Units: px]
  Vec2 delta{0, 0};
  Vec2 pressPosition{0, 0};

  /// Topmost raycast target under the pointer this frame.
  Ref<GameObject> pointerCurrentRaycast;
  /// Topmost raycast target under the pointer when it was pressed.
  Ref<GameObject> pointerPressRaycast;
  /// The object that took the press (the handler found up the hierarchy).
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  /// The object that takes drag events.
  Ref<GameObject> pointerDrag;

  bool dragging = false;
  bool eligibleForClick = false;
  /// A drag handler clears this in OnInitializePotentialDrag to drag from the first pixel.
  bool useDragThreshold = true;
};

}  // namespace engine
