#pragma once

#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine {

// A tween made of other tweens placed on one timeline. Children are driven
// only by the sequence: each frame the sequence sweeps its playhead from the
// last position to the new one and moves every child whose span it touched,
// in time order (reverse order when sweeping back), so that children of the
// same property hand over cleanly. Endless children count as one loop.
class SequenceTween : public TweenCore {
 public:
  SequenceTween() { easing = Easing(Ease::Linear); }

  /// Places `child` at `at` seconds of the sequence timeline.
  void insert(double at, std::shared_ptr<TweenCore> child);
  /// The end of the timeline so far. [Units: s]
  double end() const;
  /// Start of the child placed last (Join places the next one there).
  double lastStart() const { return lastStart_; }
  /// Grows the timeline by an empty interval.
  void extend(double seconds) { padding_ = std::max(padding_, end() + seconds); }
  void rewind() override;

 protected:
  double loopDuration() const override { return end(); }
  void apply(float eased, float raw) override;

 private:
  struct Child {
    double start;
    std::shared_ptr<TweenCore> tween;
    double span() const;
  };
  void sweep(double from, double to);

  std::vector<Child> children_;
  double padding_ = 0;
  double lastStart_ = 0;
  double local_ = 0;
  int lastLoop_ = 0;
};

}  // namespace engine
