#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Easing.h"

namespace engine {

enum class LoopType {
  Restart,  ///< every loop runs from the start value to the end value
  Yoyo,     ///< odd loops run backwards, so two loops go there and back
};

// The timeline of one tween: delay, duration, loops, ease and callbacks.
// The playhead is absolute (seconds since the tween was made, delay
// included), so a tween can be advanced frame by frame or moved to any point,
// which is what sequences do with their children. Subclasses capture their
// start value when the delay has run out and apply eased progress.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings (written through the Tween handle).
  float duration = 0;  ///< one loop [Units: s] [Limits: >= 0]
  float delay = 0;     ///< before the first loop [Units: s] [Limits: >= 0]
  int loops = 1;       ///< [Limits: >= 1, or -1 for endless]
  LoopType loopType = LoopType::Restart;
  Easing easing;
  bool unscaled = false;  ///< advances in real time, also while the time scale is 0
  bool paused = false;
  std::string id;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  std::function<void()> onStepComplete;

  void setTarget(const Object* target);
  const Object* target() const { return target_; }
  bool hasTarget() const { return target_ != nullptr; }
  /// False once the target object has been destroyed; a tween without a target is always alive.
  bool targetAlive() const;

  // State.
  bool started() const { return started_; }
  bool completed() const { return completed_; }
  bool killed() const { return killed_; }
  /// Still running: not killed and not finished.
  bool active() const { return !killed_ && !completed_; }
  double position() const { return position_; }
  long createdFrame = 0;
  bool inSequence = false;

  /// Delay plus every loop; infinite for endless loops. [Units: s]
  double fullDuration() const;
  /// One loop. [Units: s]
  double loopLength() const { return loopDuration(); }
  /// Moves the playhead; applies the value and, with `fireCallbacks`, calls the callbacks passed.
  void goTo(double position, bool fireCallbacks = true);
  void advance(double seconds) { goTo(position_ + seconds); }
  /// Jumps to the end (endless loops: the end of a forward loop) and calls OnComplete once.
  void complete();
  /// Back to the start value without callbacks (used when a sequence restarts).
  virtual void rewind();
  void kill() { killed_ = true; }

 protected:
  /// The length of one loop; sequences compute it from their children.
  virtual double loopDuration() const { return duration; }
  /// Called once, when the delay has run out: read the start value here.
  virtual void startup() {}
  /// `eased` is the eased progress of the current loop (0 start, 1 end; may overshoot);
  /// `raw` the same before easing. Yoyo loops pass mirrored values on their way back.
  virtual void apply(float eased, float raw) = 0;
  /// Playhead and completion back to the start, nothing applied.
  void resetPlayhead();

 private:
  const Object* target_ = nullptr;
  std::weak_ptr<ObjectLife> targetLife_;
  double position_ = 0;
  int loopsDone_ = 0;
  bool started_ = false;
  bool completed_ = false;
  bool killed_ = false;
};

}  // namespace engine
