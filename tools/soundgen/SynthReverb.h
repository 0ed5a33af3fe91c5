#pragma once

#include <vector>

namespace soundgen {

class SynthBuffer;

// A small Schroeder/Freeverb-style room: parallel damped combs into series
// all-passes. Enough to put dry synthesis into a tiled corridor or a hall.
class SynthReverb {
 public:
  /// `room` 0..1 scales the comb feedback (tail length); `damping` 0..1 darkens the tail.
  SynthReverb(int sampleRate, float room, float damping);

  /// Mixes the reverberated signal into `buffer` at `wet`, keeping `dry` of the original.
  void apply(SynthBuffer& buffer, float wet, float dry = 1.0f);

 private:
  struct Comb {
    std::vector<float> line;
    std::size_t pos = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> line;
    std::size_t pos = 0;
  };
  std::vector<Comb> combs_;
  std::vector<AllPass> allPasses_;
  float feedback_;
  float damping_;
};

}  // namespace soundgen
