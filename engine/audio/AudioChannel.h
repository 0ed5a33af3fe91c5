#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioClip;
class AudioDevice;
class AudioMixerGroup;

// One sound source as the game sees it: a clip with volume, pitch, loop and
// mute, heard 2-D or from a position, routed through a mixer group, plus
// any number of overlapping one-shots. Backend voices are taken only while
// something plays, so idle sources cost the device nothing.
class AudioChannel {
 public:
  ~AudioChannel();
  AudioChannel(const AudioChannel&) = delete;
  AudioChannel& operator=(const AudioChannel&) = delete;

  /// Changing the clip stops the source (not its one-shots).
  void setClip(std::shared_ptr<const AudioClip> clip);
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void setLoop(bool loop);
  bool loop() const { return loop_; }
  /// [Limits: 0..1]
  void setVolume(float volume);
  float volume() const { return volume_; }
  /// A muted source goes on playing, unheard.
  void setMute(bool mute);
  bool mute() const { return mute_; }
  /// Playback rate; also shortens the time a clip plays. [Limits: 0.01..3]
  void setPitch(float pitch);
  float pitch() const { return pitch_; }
  /// Positional (true) or 2-D (false).
  void setSpatial(bool spatial);
  bool spatial() const { return spatial_; }
  /// [Units: m] engine space
  void setPosition(const Vec3& position);
  const Vec3& position() const { return position_; }
  /// Full volume within, inverse-distance roll-off beyond. [Units: m] [Limits: > 0]
  void setMinDistance(float metres);
  float minDistance() const { return minDistance_; }
  /// No further roll-off beyond. [Units: m] [Limits: >= minDistance]
  void setMaxDistance(float metres);
  float maxDistance() const { return maxDistance_; }
  /// What the level puts between this positional sound and the ear. With
  /// `snap` false the change glides (glideOcclusion) so a door closing does
  /// not click; a sound that starts takes it at once.
  void setOcclusion(const SoundPath& target, bool snap);
  const SoundPath& occlusion() const { return occlusion_; }
  const SoundPath& occlusionTarget() const { return occlusionTarget_; }
  /// Moves the heard occlusion toward its target. [Units: s]
  void glideOcclusion(float deltaSeconds);
  /// Null routes through the effects group.
  void setGroup(AudioMixerGroup* group);
  AudioMixerGroup* group() const { return group_; }

  /// Plays the clip from the start (or from the time set while stopped).
  void play();
  /// Stops the clip and every one-shot, and rewinds.
  void stop();
  void pause();
  void unPause();
  /// Plays `clip` once over whatever else this source plays, at volume times `volumeScale`.
  void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

  /// The clip or any one-shot is playing (not paused).
  bool isPlaying() const;
  /// The clip alone is playing, whatever one-shots still sound over it.
  bool isClipPlaying() const;
  /// How loud it reaches the listener now: volume, distance, range fade and
  /// what stands between, without the mixer's buses. 0 when muted or silent.
  float heardGain() const;
  bool isPaused() const { return paused_; }
  /// Position in the clip. [Units: s]
  double time() const;
  void setTime(double seconds);
  /// Number of one-shots still sounding.
  std::size_t oneShotCount() const { return oneShots_.size(); }
  /// The backend voice of the clip, 0 while it is not playing (for tests and debugging).
  AudioBackend::VoiceId voice() const { return voice_; }
  /// False once the device that made it is gone; every call is then a no-op.
  bool hasDevice() const { return device_ != nullptr; }

 private:
  friend class AudioDevice;
  explicit AudioChannel(AudioDevice& device);
  VoiceParams paramsFor(float volumeScale, bool loop) const;
  void pushParams();
  /// Past this share of the maximum distance a spatial sound fades out, silent at the maximum.
  static constexpr float kFadeFrom = 0.5f;
  float rangeFade(float distance) const;
  /// Once a frame, after the backend has advanced: releases voices that ended.
  void tidy(unsigned mixerVersion);
  void orphan();
  AudioBackend* backend() const;

  struct OneShot {
    AudioBackend::VoiceId voice;
    float scale;
  };

  AudioDevice* device_;
  AudioBackend::VoiceId voice_ = 0;
  std::vector<OneShot> oneShots_;
  std::shared_ptr<const AudioClip> clip_;
  AudioMixerGroup* group_ = nullptr;
  Vec3 position_{0, 0, 0};
  SoundPath occlusion_;
  SoundPath occlusionTarget_;
  double pendingTime_ = 0;
  float volume_ = 1;
  float pitch_ = 1;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  unsigned mixerVersion_ = 0;
  bool loop_ = false;
  bool mute_ = false;
  bool spatial_ = false;
  bool paused_ = false;
};

}  // namespace engine
