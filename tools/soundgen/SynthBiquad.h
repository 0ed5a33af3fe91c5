#pragma once

namespace soundgen {

enum class FilterType { LowPass, HighPass, BandPass, Peak };

// Second-order filter (RBJ cookbook, transposed direct form II). Coefficients
// can be changed while running for sweeps; the state is kept so a moving
// filter does not click.
class SynthBiquad {
 public:
  SynthBiquad(FilterType type, int sampleRate, double frequency, double q, double gainDb = 0.0);

  /// [Units: Hz] [Limits: 10 .. just below Nyquist]
  void set(double frequency, double q, double gainDb = 0.0);
  float process(float x);
  void reset() { z1_ = z2_ = 0; }

 private:
  FilterType type_;
  double sampleRate_;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double z1_ = 0, z2_ = 0;
};

}  // namespace soundgen
