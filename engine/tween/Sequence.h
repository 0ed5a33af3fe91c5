#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Tween.h"

namespace engine {

class SequenceTween;

// A weak handle to a sequence: tweens placed on one timeline and run as one
// tween (it has its own loops, delay, callbacks and kill). A tween handed to
// a sequence leaves the manager and is driven only by the sequence; place it
// in the frame it was made, before it has started.
//
//   Sequence s = Tweens::CreateSequence(world);
//   s.Append(Tweens::LocalMoveZ(button, -5.296f, 0.15f)).AppendInterval(0.15f)
//    .Append(Tweens::LocalMoveZ(button, -5.285f, 0.15f));
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(const std::shared_ptr<SequenceTween>& core);

  /// After everything placed so far.
  Sequence& Append(const Tween& tween);
  /// At the start of the tween placed last.
  Sequence& Join(const Tween& tween);
  /// At `at` seconds of the timeline. [Units: s]
  Sequence& Insert(float at, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn);

 private:
  std::weak_ptr<SequenceTween> sequence_;
};

}  // namespace engine
