/*
 * Each input sample feeds all combs side by side, and their sum passes through the all-passes in
 * turn before it is mixed back in place. The delay lines keep their contents between apply()
 * calls, so only a new object starts from silence. Output stops at the buffer's end, so the caller
 * must leave room there for the tail.
 */
#include "tools/soundgen/SynthReverb.h"

#include "tools/soundgen/SynthBuffer.h"

namespace soundgen {
namespace {

// Freeverb's tunings (at 44.1 kHz): mutually prime lengths so the echoes do
// not pile up into a metallic ring.
constexpr int kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[] = {556, 441, 341, 225};

}  // namespace

// Room 0..1 gives a feedback of 0.7 to 0.98, below 1, so the echoes die away.
SynthReverb::SynthReverb(int sampleRate, float room, float damping)
    : feedback_(0.7f + 0.28f * room), damping_(damping * 0.4f) {
  double scale = sampleRate / 44100.0;
  for (int len : kCombLengths) combs_.push_back({std::vector<float>(static_cast<std::size_t>(len * scale) + 1, 0.0f)});
  for (int len : kAllPassLengths) allPasses_.push_back({std::vector<float>(static_cast<std::size_t>(len * scale) + 1, 0.0f)});
}

void SynthReverb::apply(SynthBuffer& buffer, float wet, float dry) {
  const float inputGain = 0.015f * 8.0f / static_cast<float>(combs_.size());
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    float in = buffer[i] * inputGain;
    float out = 0;
    for (Comb& c : combs_) {
      float y = c.line[c.pos];
      // A one-pole low-pass inside the loop: highs lose more than lows on each pass.
      c.store = y * (1 - damping_) + c.store * damping_;
      c.line[c.pos] = in + c.store * feedback_;
      if (++c.pos == c.line.size()) c.pos = 0;
      out += y;
    }
    for (AllPass& a : allPasses_) {
      float b = a.line[a.pos];
      a.line[a.pos] = out + b * 0.5f;
      if (++a.pos == a.line.size()) a.pos = 0;
      out = b - out;
    }
    buffer[i] = buffer[i] * dry + out * wet * 3.0f;
  }
}

}  // namespace soundgen
