#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen during one frame. Positions are screen pixels with
// the origin at the bottom-left corner and y up.
struct Touch {
  int fingerId = -1;
  Vec2 position{0, 0};
  /// Movement since the previous frame; zero in the frame the finger lands. [Units: px]
  Vec2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
