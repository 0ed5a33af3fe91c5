/*
 * Runs a circular delay line over a buffer in place. Line, position and filter state carry over
 * between apply() calls.
 */
#include "tools/soundgen/SynthDelay.h"

#include "tools/soundgen/SynthBuffer.h"

namespace soundgen {

SynthDelay::SynthDelay(int sampleRate, double seconds, float feedback, float tone)
    : line_(static_cast<std::size_t>(seconds * sampleRate) + 1, 0.0f), feedback_(feedback), tone_(tone) {}

void SynthDelay::apply(SynthBuffer& buffer, float wet) {
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    float echo = line_[pos_];
    lp_ = lp_ + tone_ * (echo - lp_);
    // The low-passed echo is what feeds back, so each repeat is duller than the one before.
    line_[pos_] = buffer[i] + lp_ * feedback_;
    if (++pos_ == line_.size()) pos_ = 0;
    buffer[i] += lp_ * wet;
  }
}

}  // namespace soundgen
