#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {

class AudioChannel;
class AudioClip;
class AudioMixerGroup;

// A sound source on an object: 2-D, or positional at the object's transform
// (followed every frame). Deactivating the object or disabling the component
// stops it; with playOnAwake it starts again each time it is enabled.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const char* typeName() const override { return "AudioSource"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  void setClip(std::shared_ptr<const AudioClip> clip);
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  bool loop() const;
  void setLoop(bool loop);
  /// [Limits: 0..1]
  float volume() const;
  void setVolume(float volume);
  bool mute() const;
  void setMute(bool mute);
  /// [Limits: 0.01..3]
  float pitch() const;
  void setPitch(float pitch);
  /// Positional (true) or 2-D (false, the default).
  bool spatial() const;
  void setSpatial(bool spatial);
  /// [Units: m]
  float minDistance() const;
  void setMinDistance(float metres);
  /// [Units: m]
  float maxDistance() const;
  void setMaxDistance(float metres);
  /// Null: through the effects group.
  AudioMixerGroup* outputGroup() const;
  void setOutputGroup(AudioMixerGroup* group);
  /// While this source is heard, the music bus ducks (the Grell's steps and
  /// voice must not drown under the theme).
  bool ducksMusic() const { return ducksMusic_; }
  void setDucksMusic(bool ducks) { ducksMusic_ = ducks; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool play) { playOnAwake_ = play; }

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  bool isPlaying() const;
  /// The clip alone, not the one-shots sounding over it.
  bool isClipPlaying() const;
  /// [Units: s]
  double time() const;
  void setTime(double seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The channel behind this source (made on first use).
  AudioChannel& channel() const;

 private:
  friend class AudioSystem;
  void followTransform();
  void tellPlayed(const AudioClip* clip);

  mutable std::unique_ptr<AudioChannel> channel_;
  std::shared_ptr<const AudioClip> clip_;
  bool playOnAwake_ = false;
  bool ducksMusic_ = false;
};

}  // namespace engine
