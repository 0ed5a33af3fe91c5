/*
 * Stores one bus's settings and multiplies them up the parent chain. Numeric setters clamp to
 * 0..1, and changes bump the mixer's version so that sources re-mix.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent)
    : mixer_(mixer), name_(std::move(name)), parent_(parent) {}

void AudioMixerGroup::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  mixer_.changed();
}

void AudioMixerGroup::setLevel(float level) {
  level_ = std::clamp(level, 0.0f, 1.0f);
  mixer_.changed();
}

void AudioMixerGroup::setDuck(float duck) {
  duck = std::clamp(duck, 0.0f, 1.0f);
  // The ducking calls this every frame, so an unchanged value must not bump the version and force
  // a re-mix.
  if (duck == duck_) return;
  duck_ = duck;
  mixer_.changed();
}

void AudioMixerGroup::setMute(bool mute) {
  mute_ = mute;
  mixer_.changed();
}

void AudioMixerGroup::setLowPassGainHF(float gainHF) {
  lowPassGainHF_ = std::clamp(gainHF, 0.0f, 1.0f);
  mixer_.changed();
}

float AudioMixerGroup::effectiveVolume() const {
  // With the mixer's defaults, paused gives 0.5 and music 0.5 under a master of 1: 0.25 in all. A
  // muted parent silences its children.
  float v = mute_ ? 0.0f : volume_ * level_ * duck_;
  return parent_ ? v * parent_->effectiveVolume() : v;
}

float AudioMixerGroup::effectiveLowPassGainHF() const {
  return parent_ ? lowPassGainHF_ * parent_->effectiveLowPassGainHF() : lowPassGainHF_;
}

}  // namespace engine
