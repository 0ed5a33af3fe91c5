#pragma once

namespace soundgen {

// A value gliding from `from` to `to` over `seconds`, exponentially (the
// ear's way for pitch and cut-off) or linearly; held at the ends.
class SynthSweep {
 public:
  SynthSweep(double from, double to, double seconds, bool exponential = true);
  double at(double t) const;

 private:
  double from_;
  double to_;
  double seconds_;
  bool exponential_;
};

}  // namespace soundgen
