#pragma once

#include <string>

namespace engine {

class AudioMixer;

// A bus that sources are routed through. Its volume and muffling apply to
// everything routed through it and through its child groups.
class AudioMixerGroup {
 public:
  AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent);

  const std::string& name() const { return name_; }
  AudioMixerGroup* parent() const { return parent_; }

  /// [Limits: 0..1]
  float volume() const { return volume_; }
  void setVolume(float volume);
  bool mute() const { return mute_; }
  void setMute(bool mute);
  /// High-frequency gain of the group's low-pass (1 = open, lower = more muffled). [Limits: 0..1]
  float lowPassGainHF() const { return lowPassGainHF_; }
  void setLowPassGainHF(float gainHF);

  /// The bus's place in the mix, set by the game's balance and kept apart
  /// from `volume`, which the player's settings own. [Limits: 0..1]
  float level() const { return level_; }
  void setLevel(float level);
  /// A momentary gain reduction (ducking), 1 when not ducked. [Limits: 0..1]
  float duck() const { return duck_; }
  void setDuck(float duck);

  /// Volume after every group up to the master.
  float effectiveVolume() const;
  /// Product of the low-passes up to the master.
  float effectiveLowPassGainHF() const;

 private:
  AudioMixer& mixer_;
  std::string name_;
  AudioMixerGroup* parent_;
  float volume_ = 1;
  float level_ = 1;
  float duck_ = 1;
  bool mute_ = false;
  float lowPassGainHF_ = 1;
};

}  // namespace engine
