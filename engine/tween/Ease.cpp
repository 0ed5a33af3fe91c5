/*
 * Computes the named easing shapes from closed formulas and looks them up by name. evaluateEase
 * switches on the enum while parseEase scans kNames, so a new shape needs an entry in both.
 * Neither keeps any state.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <cstring>

#include "engine/core/MathTypes.h"

namespace engine {

namespace {
// The usual overshoot constant of the back eases: about 10 % past the end.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

struct EaseName {
  const char* name;
  Ease ease;
};
constexpr EaseName kNames[] = {
    {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},     {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},       {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},   {"InBack", Ease::InBack},       {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
};
}  // namespace

float evaluateEase(Ease ease, float t) {
  // Keeps the formulas inside the range they are built for, so a late frame cannot run past the
  // end value.
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // The halves meet at t = 0.5, where both 2 * 0.25 and 1 - 2 * 0.25 give 0.5.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 1 - t;
      return 1 - 4 * u * u * u;
    }
    case Ease::InSine: return 1 - std::cos(t * math::kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * math::kPi * 0.5f);
    case Ease::InOutSine: return 0.5f * (1 - std::cos(t * math::kPi));
    // Dips below 0 first: t = 0.5 gives 0.25 * (2.70158 * 0.5 - 1.70158), about -0.09.
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::InOutBack: {
      if (t < 0.5f) {
        const float u = 2 * t;
        return 0.5f * (u * u * ((kBackInOut + 1) * u - kBackInOut));
      }
      const float u = 2 * t - 2;
      return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
    }
  }
  return t;
}

// The match is exact and case-sensitive; on failure out keeps its value, so a caller can preset a
// default.
bool parseEase(const char* name, Ease& out) {
  if (!name) return false;
  for (const auto& entry : kNames) {
    if (std::strcmp(entry.name, name) == 0) {
      out = entry.ease;
      return true;
    }
  }
  return false;
}

}  // namespace engine
