#pragma once

namespace engine {

// Easing shapes for tweens. Each maps normalised time t in [0, 1] to a
// progress value that starts at 0 and ends at 1 (OutBack overshoots 1 on the
// way). "In" accelerates, "Out" decelerates, "InOut" does both.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
};

/// Progress of `ease` at normalised time `t` (clamped to [0, 1]).
float evaluateEase(Ease ease, float t);

/// Parses the names above ("OutQuad"); false when the name is unknown.
bool parseEase(const char* name, Ease& out);

}  // namespace engine
