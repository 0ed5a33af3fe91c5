/*
 * Builds each tween from two closures: a startup that reads the start value and an apply that
 * writes the value for an eased fraction e. Both share the start through a shared_ptr, because it
 * is known only once the tween starts. Nearly everything goes through make, which registers the
 * tween with the world's TweenManager. Transform closures keep a raw pointer to their target; the
 * manager checks that the target is alive before it advances a tween, so the target must be set
 * along with them.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/LambdaTween.h"
#include "engine/tween/SequenceTween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

World& worldOf(Transform& t) { return t.gameObject().world(); }

// A negative or NaN duration becomes 0. The default ease is read here, so changing it later leaves
// existing tweens alone. A null target means that killing by target won't find the tween.
Tween make(World& world, float duration, const Object* target, std::function<void()> startup,
           std::function<void(float, float)> apply) {
  TweenManager& manager = world.service<TweenManager>();
  auto t = std::make_shared<LambdaTween>();
  t->duration = duration > 0 ? duration : 0;
  t->easing = Easing(manager.defaultEase);
  t->setTarget(target);
  t->onStartup = std::move(startup);
  t->onApply = std::move(apply);
  return manager.add(std::move(t));
}

// Works for any type with +, - and scaling by a float. From 2 to 10, e = 0.25 gives 2 + 8 * 0.25 =
// 4. A missing getter starts from V(), and a missing setter makes the tween write nothing.
template <class V>
Tween makeValue(World& world, std::function<V()> get, std::function<void(V)> set, V end, float duration) {
  auto start = std::make_shared<V>();
  return make(
      world, duration, nullptr, [get, start] { *start = get ? get() : V(); },
      [set, start, end](float e, float) {
        if (set) set(*start + (end - *start) * e);
      });
}

Tween moveAxis(Transform& t, int axis, float to, float duration, bool local) {
  Transform* tr = &t;
  auto start = std::make_shared<float>();
  return make(
      worldOf(t), duration, &t,
      [tr, start, axis, local] { *start = (local ? tr->localPosition() : tr->position())[axis]; },
      [tr, start, axis, to, local](float e, float) {
        // Reads the whole position again on each step and replaces one component, so tweens on
        // other axes of the same transform can run at the same time.
        Vec3 p = local ? tr->localPosition() : tr->position();
        p[axis] = *start + (to - *start) * e;
        if (local) tr->setLocalPosition(p);
        else tr->setPosition(p);
      });
}

Tween rotateQuat(Transform& t, Quat to, float duration, bool local) {
  Transform* tr = &t;
  auto start = std::make_shared<Quat>();
  // slerp expects unit quaternions, and callers may pass one of any nonzero length.
  to = glm::normalize(to);
  return make(
      worldOf(t), duration, &t, [tr, start, local] { *start = local ? tr->localRotation() : tr->rotation(); },
      [tr, start, to, local](float e, float) {
        // glm's slerp takes the shorter arc between the two orientations. Normalizing again keeps
        // rounding errors out of the transform.
        const Quat q = glm::normalize(glm::slerp(*start, to, e));
        if (local) tr->setLocalRotation(q);
        else tr->setRotation(q);
      });
}

Tween rotateEuler(Transform& t, Vec3 euler, float duration, RotateMode mode, bool local) {
  // A quaternion holds an orientation but not a number of turns, so only the other mode can go
  // past 180 degrees.
  if (mode == RotateMode::Fast) return rotateQuat(t, math::fromEuler(euler), duration, local);
  Transform* tr = &t;
  auto start = std::make_shared<Vec3>();
  return make(
      worldOf(t), duration, &t, [tr, start, local] { *start = local ? tr->localEulerAngles() : tr->eulerAngles(); },
      [tr, start, euler, local](float e, float) {
        // Interpolates the angles before converting them: from 0 to 720 about one axis, e = 0.25
        // gives 180 and e = 0.5 gives a full 360.
        const Quat q = math::fromEuler(*start + (euler - *start) * e);
        if (local) tr->setLocalRotation(q);
        else tr->setRotation(q);
      });
}

// Way points of a shake: zero, then alternating kicks whose sign flips each
// time (the vibration) mixed with noise in proportion to the randomness,
// shrinking towards the end with fadeOut, then zero again so the shaken value
// comes back exactly.
std::shared_ptr<std::vector<Vec3>> shakePoints(Random& random, float duration, Vec3 strength, int vibrato,
                                               float randomness, bool fadeOut) {
  // The number of segments, at least 2 so that one kick lies between the two zero ends. Vibrato 10
  // over 0.5 seconds gives 5 segments and 6 points.
  const int n = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * duration)));
  // The share of noise: randomness 90 gives 0.5, so a kick is half fixed sign and half random, and
  // before strength and fade its size stays between 0 and 1 on the side of that sign.
  const float k = std::clamp(randomness, 0.0f, 180.0f) / 180.0f;
  auto points = std::make_shared<std::vector<Vec3>>(static_cast<std::size_t>(n) + 1, Vec3(0));
  float sign = random.value() < 0.5f ? 1.0f : -1.0f;
  for (int i = 1; i < n; ++i) {
    // With n = 5 the kicks are scaled by 0.8, 0.6, 0.4 and 0.2.
    const float fade = fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
    Vec3 kick;
    // The sign is common to all three axes, so with no randomness the shake runs back and forth
    // along the strength vector.
    for (int axis = 0; axis < 3; ++axis) kick[axis] = sign * (1 - k) + k * random.range(-1.0f, 1.0f);
    (*points)[static_cast<std::size_t>(i)] = strength * kick * fade;
    sign = -sign;
  }
  return points;
}

// Interpolates linearly between neighbouring way points; needs at least two of them. With 6
// points, progress 0.5 gives f = 2.5, halfway between points 2 and 3.
Vec3 shakeOffset(const std::vector<Vec3>& points, float progress) {
  const int n = static_cast<int>(points.size()) - 1;
  const float f = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(n);
  // At progress 1, f equals n; capping the index at n - 1 keeps i + 1 inside the vector, and u = 1
  // then yields the last point exactly.
  const int i = std::min(static_cast<int>(f), n - 1);
  const float u = f - static_cast<float>(i);
  return points[static_cast<std::size_t>(i)] * (1 - u) + points[static_cast<std::size_t>(i) + 1] * u;
}

}  // namespace

Tween Tweens::To(World& world, std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  return makeValue<float>(world, std::move(get), std::move(set), end, duration);
}

Tween Tweens::To(World& world, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration) {
  return makeValue<Vec2>(world, std::move(get), std::move(set), end, duration);
}

Tween Tweens::To(World& world, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
  return makeValue<Vec3>(world, std::move(get), std::move(set), end, duration);
}

// The start is given, so there is nothing to read at startup.
Tween Tweens::Virtual(World& world, float from, float to, float duration, std::function<void(float)> onValue) {
  return make(world, duration, nullptr, nullptr, [from, to, onValue](float e, float) {
    if (onValue) onValue(from + (to - from) * e);
  });
}

Tween Tweens::DelayedCall(World& world, float delay, std::function<void()> fn) {
  // An empty tween of zero length: the wait lies wholly in the delay, and the completion callback
  // does the work.
  Tween t = make(world, 0, nullptr, nullptr, nullptr);
  t.SetDelay(delay).OnComplete(std::move(fn));
  return t;
}

Tween Tweens::DelayedCall(Component& owner, float delay, std::function<void()> fn) {
  // The target ties the call to its owner: Kill(owner) finds it, and the manager drops it once the
  // owner is destroyed.
  return DelayedCall(owner.world(), delay, std::move(fn)).SetTarget(owner);
}

Sequence Tweens::CreateSequence(World& world) {
  TweenManager& manager = world.service<TweenManager>();
  auto s = std::make_shared<SequenceTween>();
  // The plain handle is discarded; the returned Sequence refers to the same registered object.
  manager.add(s);
  return Sequence(s);
}

Tween Tweens::Move(Transform& t, Vec3 to, float duration) {
  Transform* tr = &t;
  auto start = std::make_shared<Vec3>();
  return make(
      worldOf(t), duration, &t, [tr, start] { *start = tr->position(); },
      [tr, start, to](float e, float) { tr->setPosition(*start + (to - *start) * e); });
}

Tween Tweens::MoveX(Transform& t, float to, float duration) { return moveAxis(t, 0, to, duration, false); }
Tween Tweens::MoveY(Transform& t, float to, float duration) { return moveAxis(t, 1, to, duration, false); }
Tween Tweens::MoveZ(Transform& t, float to, float duration) { return moveAxis(t, 2, to, duration, false); }

Tween Tweens::LocalMove(Transform& t, Vec3 to, float duration) {
  Transform* tr = &t;
  auto start = std::make_shared<Vec3>();
  return make(
      worldOf(t), duration, &t, [tr, start] { *start = tr->localPosition(); },
      [tr, start, to](float e, float) { tr->setLocalPosition(*start + (to - *start) * e); });
}

Tween Tweens::LocalMoveX(Transform& t, float to, float duration) { return moveAxis(t, 0, to, duration, true); }
Tween Tweens::LocalMoveY(Transform& t, float to, float duration) { return moveAxis(t, 1, to, duration, true); }
Tween Tweens::LocalMoveZ(Transform& t, float to, float duration) { return moveAxis(t, 2, to, duration, true); }

Tween Tweens::Rotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode) {
  return rotateEuler(t, eulerDegrees, duration, mode, false);
}

Tween Tweens::Rotate(Transform& t, Quat to, float duration) { return rotateQuat(t, to, duration, false); }

Tween Tweens::LocalRotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode) {
  return rotateEuler(t, eulerDegrees, duration, mode, true);
}

Tween Tweens::LocalRotate(Transform& t, Quat to, float duration) { return rotateQuat(t, to, duration, true); }

Tween Tweens::LookAt(Transform& t, Vec3 worldPoint, float duration, Vec3 up) {
  Transform* tr = &t;
  // Both ends wait for startup, because the goal depends on where the transform stands by then.
  struct Turn {
    Quat from{1, 0, 0, 0};
    Quat to{1, 0, 0, 0};
  };
  auto turn = std::make_shared<Turn>();
  return make(
      worldOf(t), duration, &t,
      [tr, turn, worldPoint, up] {
        turn->from = tr->rotation();
        // Compares the squared length, so the limit is a distance of 1e-6.
        const Vec3 d = worldPoint - tr->position();
        // Already at the point: keep facing the way it faces.
        turn->to = glm::dot(d, d) > 1e-12f ? math::lookRotation(d, up) : turn->from;
      },
      [tr, turn](float e, float) { tr->setRotation(glm::normalize(glm::slerp(turn->from, turn->to, e))); });
}

Tween Tweens::Scale(Transform& t, Vec3 to, float duration) {
  Transform* tr = &t;
  auto start = std::make_shared<Vec3>();
  return make(
      worldOf(t), duration, &t, [tr, start] { *start = tr->localScale(); },
      [tr, start, to](float e, float) { tr->setLocalScale(*start + (to - *start) * e); });
}

Tween Tweens::Scale(Transform& t, float to, float duration) { return Scale(t, Vec3(to), duration); }

Tween Tweens::ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  World& world = worldOf(t);
  Transform* tr = &t;
  // Drawn now rather than at startup, so the order of the calls decides which random numbers each
  // shake gets.
  auto points = shakePoints(world.random(), duration, strength, vibrato, randomness, fadeOut);
  auto start = std::make_shared<Vec3>();
  return make(
             world, duration, &t, [tr, start] { *start = tr->localPosition(); },
             [tr, start, points](float e, float) { tr->setLocalPosition(*start + shakeOffset(*points, e)); })
      .SetEase(Ease::Linear);
}

Tween Tweens::ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  World& world = worldOf(t);
  Transform* tr = &t;
  auto points = shakePoints(world.random(), duration, strength, vibrato, randomness, fadeOut);
  auto start = std::make_shared<Quat>();
  return make(
             world, duration, &t, [tr, start] { *start = tr->localRotation(); },
             [tr, start, points](float e, float) {
               // Multiplying on the right turns about the object's own axes as they stood at the
               // start.
               tr->setLocalRotation(glm::normalize(*start * math::fromEuler(shakeOffset(*points, e))));
             })
      .SetEase(Ease::Linear);
}

int Tweens::Kill(Transform& target, bool complete) {
  return worldOf(target).service<TweenManager>().Kill(target, complete);
}

int Tweens::Kill(Component& target, bool complete) {
  return target.world().service<TweenManager>().Kill(target, complete);
}

// Matches by object identity, so tweens made on this object's Transform are not found here; pass
// the Transform for those.
int Tweens::Kill(GameObject& target, bool complete) {
  return target.world().service<TweenManager>().Kill(target, complete);
}

bool Tweens::IsTweening(Transform& target) { return worldOf(target).service<TweenManager>().IsTweening(target); }

bool Tweens::IsTweening(Component& target) { return target.world().service<TweenManager>().IsTweening(target); }

}  // namespace engine
