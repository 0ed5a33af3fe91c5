#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

// The game's buses: "master" at the root with "music" and "effects" below
// it, and "paused" below "music". The music sits at kMusicLevel in the mix
// and ducks while the Grell is heard (AudioSystem). "paused" muffles what is routed through it
// (the music while the pause screen is up): half volume and a low-pass. A
// source routed nowhere is an effect.
class AudioMixer {
 public:
  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  AudioMixerGroup& master() { return *groups_[0]; }
  AudioMixerGroup& music() { return *groups_[1]; }
  AudioMixerGroup& effects() { return *groups_[2]; }
  AudioMixerGroup& paused() { return *groups_[3]; }
  /// By name, null if there is none.
  AudioMixerGroup* find(const std::string& name);
  /// A further group under `parent` (the master when null).
  AudioMixerGroup& addGroup(const std::string& name, AudioMixerGroup* parent = nullptr);

  /// Bumped on every change so that sources know to re-mix.
  unsigned version() const { return version_; }
  void changed() { ++version_; }

  /// The theme's place in the mix, under the player's music volume: loud
  /// enough to set the mood, low enough that a Grell 10-15 m off is heard
  /// over it. [Limits: 0..1]
  static constexpr float kMusicLevel = 0.5f;
  /// Volume of the paused group. [Limits: 0..1]
  static constexpr float kPausedVolume = 0.5f;
  /// High-frequency gain of the paused group's low-pass: muffled, as if heard through a wall.
  static constexpr float kPausedLowPassGainHF = 0.12f;

 private:
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  unsigned version_ = 0;
};

}  // namespace engine
