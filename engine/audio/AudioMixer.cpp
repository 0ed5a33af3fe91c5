/*
 * Builds the tree of mixer groups and looks them up by name. The mixer owns the groups and never
 * removes one, so the raw pointers it hands out last as long as it does.
 */
#include "engine/audio/AudioMixer.h"

namespace engine {

AudioMixer::AudioMixer() {
  // Order is fixed: master(), music(), effects() and paused() index slots 0 to 3.
  groups_.push_back(std::make_unique<AudioMixerGroup>(*this, "master", nullptr));
  AudioMixerGroup* root = groups_[0].get();
  groups_.push_back(std::make_unique<AudioMixerGroup>(*this, "music", root));
  groups_.push_back(std::make_unique<AudioMixerGroup>(*this, "effects", root));
  groups_[1]->setLevel(kMusicLevel);
  // Under the music, whose volume it muffles while the pause screen is up.
  groups_.push_back(std::make_unique<AudioMixerGroup>(*this, "paused", groups_[1].get()));
  groups_[3]->setVolume(kPausedVolume);
  groups_[3]->setLowPassGainHF(kPausedLowPassGainHF);
}

AudioMixerGroup* AudioMixer::find(const std::string& name) {
  for (auto& g : groups_) {
    if (g->name() == name) return g.get();
  }
  return nullptr;
}

AudioMixerGroup& AudioMixer::addGroup(const std::string& name, AudioMixerGroup* parent) {
  // A name already taken returns the existing group and ignores parent, which keeps names unique.
  if (AudioMixerGroup* existing = find(name)) return *existing;
  groups_.push_back(std::make_unique<AudioMixerGroup>(*this, name, parent ? parent : &master()));
  changed();
  return *groups_.back();
}

}  // namespace engine
