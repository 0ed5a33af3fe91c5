#pragma once

#include <vector>

namespace soundgen {

class SynthBuffer;

// Feedback echo with a low-passed return: distant repeats in a long corridor.
class SynthDelay {
 public:
  /// [Units: s] delay time; feedback 0..0.95; tone 0..1 (1 keeps the highs).
  SynthDelay(int sampleRate, double seconds, float feedback, float tone);
  void apply(SynthBuffer& buffer, float wet);

 private:
  std::vector<float> line_;
  std::size_t pos_ = 0;
  float feedback_;
  float tone_;
  float lp_ = 0;
};

}  // namespace soundgen
