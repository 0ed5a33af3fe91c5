#pragma once

#include <cstddef>
#include <vector>

namespace soundgen {

// A mono signal in floating point, full scale = 1. Recipes mix parts into one
// of these and the generator normalises it before it is quantised.
class SynthBuffer {
 public:
  SynthBuffer(int sampleRate, double seconds);

  int sampleRate() const { return sampleRate_; }
  std::size_t size() const { return samples_.size(); }
  double seconds() const { return static_cast<double>(samples_.size()) / sampleRate_; }
  float& operator[](std::size_t i) { return samples_[i]; }
  float operator[](std::size_t i) const { return samples_[i]; }
  std::vector<float>& samples() { return samples_; }
  const std::vector<float>& samples() const { return samples_; }

  /// Sample index of a time, clamped to the buffer. [Units: s]
  std::size_t indexAt(double seconds) const;
  /// Adds `other` starting at `atSeconds`, scaled by `gain`; what falls past the end is dropped.
  void mix(const SynthBuffer& other, double atSeconds, float gain = 1.0f);
  void scale(float gain);
  /// Linear fades keep cut edges from clicking. [Units: s]
  void fadeIn(double seconds);
  void fadeOut(double seconds);
  /// Soft saturation for grit; drive 1 is mild.
  void saturate(float drive);
  /// Scales the whole buffer so that its peak sits at `peakDb` dBFS. Silence stays silent.
  void normalize(float peakDb);

  float peak() const;
  float rms() const;

  /// A seamless loop of `length` seconds cut from `start`: the first
  /// `crossfade` seconds blend with what follows the cut, so the last sample
  /// runs into the first without a click. The buffer must hold start + length + crossfade.
  SynthBuffer loopFrom(double start, double length, double crossfade) const;

 private:
  int sampleRate_;
  std::vector<float> samples_;
};

}  // namespace soundgen
