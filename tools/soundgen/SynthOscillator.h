#pragma once

namespace soundgen {

enum class Waveform { Sine, Saw, Square, Triangle };

// A phase-accumulating oscillator whose frequency may change every sample
// (sweeps, vibrato). Saw and square are band-limited with PolyBLEP so high
// notes do not alias into whistles.
class SynthOscillator {
 public:
  SynthOscillator(Waveform waveform, int sampleRate, double phase = 0.0);

  /// Next sample at `frequency`. [Units: Hz]
  float next(double frequency);
  /// Pulse width of the square wave. [Limits: 0.05..0.95]
  void setPulseWidth(double width) { width_ = width; }
  double phase() const { return phase_; }

 private:
  Waveform waveform_;
  double sampleRate_;
  double phase_;
  double width_ = 0.5;
  float triangle_ = 0;
};

}  // namespace soundgen
