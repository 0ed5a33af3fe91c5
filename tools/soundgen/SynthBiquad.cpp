/*
 * Derives the coefficients of a two-pole filter and runs it one sample at a time. set() writes
 * only coefficients and process() only the z1_ and z2_ state, which is what lets a caller retune
 * between samples.
 */
#include "tools/soundgen/SynthBiquad.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

SynthBiquad::SynthBiquad(FilterType type, int sampleRate, double frequency, double q, double gainDb)
    : type_(type), sampleRate_(sampleRate) {
  set(frequency, q, gainDb);
}

void SynthBiquad::set(double frequency, double q, double gainDb) {
  // Staying below half the sample rate keeps sin(w0), and with it alpha, positive, as a stable
  // filter requires.
  frequency = std::clamp(frequency, 10.0, sampleRate_ * 0.49);
  q = std::max(q, 0.05);
  double w0 = 6.283185307179586 * frequency / sampleRate_;
  double cw = std::cos(w0);
  double alpha = std::sin(w0) / (2.0 * q);
  double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (type_) {
    case FilterType::LowPass:
      b0 = (1 - cw) / 2;
      b1 = 1 - cw;
      b2 = (1 - cw) / 2;
      a0 = 1 + alpha;
      a1 = -2 * cw;
      a2 = 1 - alpha;
      break;
    case FilterType::HighPass:
      b0 = (1 + cw) / 2;
      b1 = -(1 + cw);
      b2 = (1 + cw) / 2;
      a0 = 1 + alpha;
      a1 = -2 * cw;
      a2 = 1 - alpha;
      break;
    case FilterType::BandPass:  // 0 dB at the centre
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
      a0 = 1 + alpha;
      a1 = -2 * cw;
      a2 = 1 - alpha;
      break;
    case FilterType::Peak: {
      // Half the gain in dB goes to each side of the fraction: +12 dB gives a of about 2, and a *
      // a = 4 at the centre.
      double a = std::pow(10.0, gainDb / 40.0);
      b0 = 1 + alpha * a;
      b1 = -2 * cw;
      b2 = 1 - alpha * a;
      a0 = 1 + alpha / a;
      a1 = -2 * cw;
      a2 = 1 - alpha / a;
      break;
    }
  }
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

float SynthBiquad::process(float x) {
  double y = b0_ * x + z1_;
  // Uses z2_ from the previous sample, so it must run before z2_ is updated.
  z1_ = b1_ * x - a1_ * y + z2_;
  z2_ = b2_ * x - a2_ * y;
  return static_cast<float>(y);
}

}  // namespace soundgen
