#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class AnimationCurve;
class Object;

// A weak handle to a running tween. Every call is safe after the tween has
// finished or been killed (it then does nothing and the queries say so), so
// behaviours may keep handles in fields. Settings chain:
//
//   Tweens::LocalMoveX(button, 0.02f, 0.2f).SetEase(Ease::Linear).OnComplete([this] { Pushed(); });
//
// Settings are meant to be made in the frame the tween is created; the tween
// starts advancing with the next frame. The default ease is the manager's
// (OutQuad unless changed).
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::weak_ptr<TweenCore> core) : core_(std::move(core)) {}

  Tween& SetEase(Ease ease);
  Tween& SetEase(const AnimationCurve& curve);
  Tween& SetEase(std::function<float(float)> ease);
  /// `count` loops in all; -1 loops forever (until killed).
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  /// true: advance in real time, unaffected by the time scale (a pause screen's own motions).
  Tween& SetUpdate(bool independentOfTimeScale);
  /// The object that Tweens::Kill(target) finds this tween by; its destruction kills the tween silently.
  Tween& SetTarget(const Object& target);
  Tween& SetId(std::string id);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  /// After every loop, the last one included.
  Tween& OnStepComplete(std::function<void()> fn);

  /// Stops the tween; with `complete` it first jumps to its end and calls OnComplete.
  void Kill(bool complete = false);
  /// Jumps to the end, calls OnComplete and ends the tween.
  void Complete();
  void Pause();
  void Play();

  /// Neither finished nor killed (a tween waiting out its delay is active).
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Seconds since the tween was made, delay included. [Units: s]
  float Elapsed() const;
  /// One loop, or delay plus every loop with `includeLoops`; infinite for endless loops. [Units: s]
  float Duration(bool includeLoops = true) const;

  /// For routines: `co_await tween.WaitForCompletion();` resumes in the first routine
  /// step after the tween has finished or been killed.
  WaitUntil WaitForCompletion() const;

  std::shared_ptr<TweenCore> core() const { return core_.lock(); }
  explicit operator bool() const { return IsActive(); }

 private:
  std::weak_ptr<TweenCore> core_;
};

}  // namespace engine
