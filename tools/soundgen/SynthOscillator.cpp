/*
 * A call to next() computes a sample from the current phase, then moves the phase on by frequency
 * over sample rate, so a change of pitch causes no jump in phase. polyBlep() smooths the edges of
 * the saw and square over one step on either side, and the triangle integrates that smoothed
 * square.
 */
#include "tools/soundgen/SynthOscillator.h"

#include <cmath>

namespace soundgen {
namespace {

constexpr double kTwoPi = 6.283185307179586;

double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

SynthOscillator::SynthOscillator(Waveform waveform, int sampleRate, double phase)
    : waveform_(waveform), sampleRate_(sampleRate), phase_(phase - std::floor(phase)) {}

float SynthOscillator::next(double frequency) {
  double dt = std::fabs(frequency) / sampleRate_;
  // Half a cycle per sample is the limit; it also keeps the two ranges of polyBlep() from
  // overlapping.
  if (dt > 0.5) dt = 0.5;
  double t = phase_;
  double value = 0;
  switch (waveform_) {
    case Waveform::Sine:
      value = std::sin(kTwoPi * t);
      break;
    case Waveform::Saw:
      // At t = 0 the raw -1 minus a correction of -1 gives 0, the middle of the jump.
      value = 2.0 * t - 1.0 - polyBlep(t, dt);
      break;
    case Waveform::Square:
    case Waveform::Triangle: {
      double sq = t < width_ ? 1.0 : -1.0;
      sq += polyBlep(t, dt);
      double t2 = t - width_;
      if (t2 < 0) t2 += 1.0;
      sq -= polyBlep(t2, dt);
      if (waveform_ == Waveform::Square) {
        value = sq;
      } else {
        // Integrated band-limited square: a leaky integrator keeps DC away.
        triangle_ = static_cast<float>(dt * 4.0 * sq + (1.0 - dt * 0.05) * triangle_);
        value = triangle_;
      }
      break;
    }
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return static_cast<float>(value);
}

}  // namespace soundgen
