/*
 * Holds the samples and the operations that work on them in place: mixing, fades, saturation and
 * level scaling. Times in seconds pass through indexAt(), which rounds to the nearest sample and
 * clamps to the buffer, so the loops stay within bounds. loopFrom() instead returns a new buffer.
 */
#include "tools/soundgen/SynthBuffer.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

SynthBuffer::SynthBuffer(int sampleRate, double seconds)
    : sampleRate_(sampleRate), samples_(static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate + 0.5), 0.0f) {}

std::size_t SynthBuffer::indexAt(double seconds) const {
  if (seconds <= 0) return 0;
  auto i = static_cast<std::size_t>(seconds * sampleRate_ + 0.5);
  return std::min(i, samples_.size());
}

// Samples are added index by index without resampling, so both buffers need the same sample rate.
// A negative start time is treated as 0.
void SynthBuffer::mix(const SynthBuffer& other, double atSeconds, float gain) {
  std::size_t start = indexAt(atSeconds);
  std::size_t n = std::min(other.size(), samples_.size() - start);
  for (std::size_t i = 0; i < n; ++i) samples_[start + i] += other.samples_[i] * gain;
}

void SynthBuffer::scale(float gain) {
  for (float& s : samples_) s *= gain;
}

void SynthBuffer::fadeIn(double seconds) {
  std::size_t n = std::min(samples_.size(), indexAt(seconds));
  for (std::size_t i = 0; i < n; ++i) samples_[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void SynthBuffer::fadeOut(double seconds) {
  std::size_t n = std::min(samples_.size(), indexAt(seconds));
  std::size_t size = samples_.size();
  // Walks back from the end: the last sample becomes 0, and in a 100-sample fade the one 50 places
  // earlier is halved.
  for (std::size_t i = 0; i < n; ++i) samples_[size - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void SynthBuffer::saturate(float drive) {
  // Dividing by tanh(drive) keeps a sample of 1 at 1. `drive` must not be 0, which would make this
  // divisor 0.
  float norm = std::tanh(drive);
  for (float& s : samples_) s = std::tanh(s * drive) / norm;
}

void SynthBuffer::normalize(float peakDb) {
  float p = peak();
  if (p <= 0) return;
  scale(std::pow(10.0f, peakDb / 20.0f) / p);
}

float SynthBuffer::peak() const {
  float p = 0;
  for (float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}

float SynthBuffer::rms() const {
  if (samples_.empty()) return 0;
  double sum = 0;
  for (float s : samples_) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

SynthBuffer SynthBuffer::loopFrom(double start, double length, double crossfade) const {
  SynthBuffer out(sampleRate_, length);
  std::size_t s0 = indexAt(start);
  std::size_t x = std::min(out.size(), static_cast<std::size_t>(crossfade * sampleRate_));
  for (std::size_t i = 0; i < out.size(); ++i) {
    float v = s0 + i < samples_.size() ? samples_[s0 + i] : 0.0f;
    if (i < x) {
      // Linear: the repeated material is correlated across the seam, so the
      // gains must sum to one; uncorrelated beds dip by at most 3 dB for a moment.
      float w = static_cast<float>(i) / static_cast<float>(x);
      std::size_t j = s0 + out.size() + i;
      float after = j < samples_.size() ? samples_[j] : 0.0f;
      // At i = 0 the output is entirely the sample that follows the cut, so it continues from the
      // last output sample. The weight then moves linearly to the start of the cut.
      v = v * w + after * (1.0f - w);
    }
    out.samples_[i] = v;
  }
  return out;
}

}  // namespace soundgen
