/*
 * at() depends on its time alone, so calls may come in any order; halfway from 100 to 400 it gives
 * 200 exponentially, 250 linearly.
 */
#include "tools/soundgen/SynthSweep.h"

#include <cmath>

namespace soundgen {

// A zero or negative end has no usable ratio, so it forces the linear form.
SynthSweep::SynthSweep(double from, double to, double seconds, bool exponential)
    : from_(from), to_(to), seconds_(seconds), exponential_(exponential && from > 0 && to > 0) {}

double SynthSweep::at(double t) const {
  if (t <= 0 || seconds_ <= 0) return t <= 0 ? from_ : to_;
  if (t >= seconds_) return to_;
  double u = t / seconds_;
  return exponential_ ? from_ * std::pow(to_ / from_, u) : from_ + (to_ - from_) * u;
}

}  // namespace soundgen
