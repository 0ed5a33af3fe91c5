#pragma once

#include <concepts>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class World;

enum class RotateMode {
  Fast,           ///< the shortest way between the two orientations
  FastBeyond360,  ///< Euler angles interpolated as written: (0, 0, 0) to (0, 720, 0) turns twice
};

/// Anything with an alpha through getAlpha()/setAlpha(float): UI images, texts, canvas groups.
template <class T>
concept AlphaTweenable = std::derived_from<T, Component> && requires(T& t, float a) {
  { t.getAlpha() } -> std::convertible_to<float>;
  t.setAlpha(a);
};
/// Anything with volume()/setVolume(float): audio sources.
template <class T>
concept VolumeTweenable = std::derived_from<T, Component> && requires(T& t, float v) {
  { t.volume() } -> std::convertible_to<float>;
  t.setVolume(v);
};
/// Anything with anchoredPosition()/setAnchoredPosition(Vec2): UI rectangles.
template <class T>
concept AnchorTweenable = std::derived_from<T, Component> && requires(T& t, Vec2 p) {
  { t.anchoredPosition() } -> std::convertible_to<Vec2>;
  t.setAnchoredPosition(p);
};

// Making tweens. Each call starts a tween in the world of its target and
// returns its handle; the target (the transform, the component) is what
// Kill(target) finds it by, and its destruction ends the tween silently.
//
// Alpha, volume and anchored-position tweens work through the getter/setter
// pairs named in the concepts above rather than through an interface, so the
// UI and audio modules need not know this one. Start values are read when the
// tween starts (after its delay), not when it is made.
class Tweens {
 public:
  // Any value through a getter and a setter (no target unless SetTarget is called).
  static Tween To(World& world, std::function<float()> get, std::function<void(float)> set, float end, float duration);
  static Tween To(World& world, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
  static Tween To(World& world, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
  /// A value from `from` to `to` handed to `onValue` every frame.
  static Tween Virtual(World& world, float from, float to, float duration, std::function<void(float)> onValue);
  /// Calls `fn` after `delay` scaled seconds (SetUpdate(true) for real time).
  static Tween DelayedCall(World& world, float delay, std::function<void()> fn);
  /// As above, ended with its owner: the call never reaches a destroyed component.
  static Tween DelayedCall(Component& owner, float delay, std::function<void()> fn);
  static Sequence CreateSequence(World& world);

  // Transforms.
  static Tween Move(Transform& t, Vec3 to, float duration);
  static Tween MoveX(Transform& t, float to, float duration);
  static Tween MoveY(Transform& t, float to, float duration);
  static Tween MoveZ(Transform& t, float to, float duration);
  static Tween LocalMove(Transform& t, Vec3 to, float duration);
  static Tween LocalMoveX(Transform& t, float to, float duration);
  static Tween LocalMoveY(Transform& t, float to, float duration);
  static Tween LocalMoveZ(Transform& t, float to, float duration);
  /// World rotation to Euler angles. [Units: degrees]
  static Tween Rotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
  static Tween Rotate(Transform& t, Quat to, float duration);
  static Tween LocalRotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Transform& t, Quat to, float duration);
  /// Turns the shortest way until forward points at `worldPoint` (taken when the tween starts).
  static Tween LookAt(Transform& t, Vec3 worldPoint, float duration, Vec3 up = {0, 1, 0});
  static Tween Scale(Transform& t, Vec3 to, float duration);
  static Tween Scale(Transform& t, float to, float duration);
  /// Shakes the local position and returns it to where it was. `strength` per axis [Units: m];
  /// `vibrato` shakes per second; `randomness` 0 (a clean back-and-forth) to 180 (any
  /// direction) [Units: degrees]; `fadeOut` shrinks the shakes to nothing over the duration.
  /// The shake pattern is drawn from the world's random generator when the tween is made.
  static Tween ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                             bool fadeOut = true);
  /// As ShakePosition, on the local rotation; `strength` in Euler degrees per axis.
  static Tween ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                             bool fadeOut = true);

  // UI and audio through their getter/setter pairs.
  template <AlphaTweenable T>
  static Tween Fade(T& target, float to, float duration) {
    return To(target.world(), [&target] { return static_cast<float>(target.getAlpha()); },
              [&target](float a) { target.setAlpha(a); }, to, duration)
        .SetTarget(target);
  }
  template <VolumeTweenable T>
  static Tween Volume(T& source, float to, float duration) {
    return To(source.world(), [&source] { return static_cast<float>(source.volume()); },
              [&source](float v) { source.setVolume(v); }, to, duration)
        .SetTarget(source);
  }
  template <AnchorTweenable T>
  static Tween AnchorPos(T& rect, Vec2 to, float duration) {
    return To(rect.world(), [&rect] { return Vec2(rect.anchoredPosition()); },
              [&rect](Vec2 p) { rect.setAnchoredPosition(p); }, to, duration)
        .SetTarget(rect);
  }

  // Killing by target. With `complete`, each tween first jumps to its end and calls OnComplete.
  static int Kill(Transform& target, bool complete = false);
  static int Kill(Component& target, bool complete = false);
  static int Kill(GameObject& target, bool complete = false);
  static bool IsTweening(Transform& target);
  static bool IsTweening(Component& target);
};

}  // namespace engine
