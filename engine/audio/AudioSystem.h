#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/MathTypes.h"
#include "engine/core/WorldService.h"

namespace engine {

class AudioChannel;
class AudioListener;
class GameObject;
class AudioSource;
class World;

// A sound that has just started, for whoever shows sounds to a player who cannot hear them.
struct PlayedSound {
  const AudioClip* clip = nullptr;
  /// Null for a temporary one-shot at a point.
  const AudioSource* source = nullptr;
  bool spatial = false;
  /// Where it plays, when spatial.
  Vec3 position{0, 0, 0};
};

// The world's sound: owns the device (silent until open() picks a real one),
// the clip library and the mixer. Each frame, after LateUpdate, it moves the
// listener and the positional sources to their transforms and advances the
// device by the unscaled frame time: sound runs on, even at time scale 0.
class AudioSystem : public WorldService {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  /// Chooses the backend; must come before any source is made (false and an
  /// error in the log otherwise). Device falls back to silent with a warning.
  bool open(AudioBackendChoice choice);

  AudioDevice& device() { return *device_; }
  AudioMixer& mixer() { return device_->mixer(); }
  AudioClipLibrary& clips() { return clips_; }
  /// Adds every WAV of `folder` to the library; returns how many loaded.
  int loadClips(const std::string& folder);
  /// Where this build writes the generated sounds.
  static std::string defaultSoundsFolder();

  /// A temporary positional one-shot, removed when the clip ends.
  AudioChannel* PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume = 1.0f);

  /// Measures what the level puts between the ear and a positional sound;
  /// `owner` is the object the sound comes from (null for a one-shot at a
  /// point), so that its own colliders do not muffle it.
  using OcclusionProbe = std::function<SoundPath(const Vec3& ear, const Vec3& source, const GameObject* owner)>;
  /// Null: nothing is muffled. Every playing positional sound is probed when
  /// it starts and then every `occlusionInterval`.
  void setOcclusionProbe(OcclusionProbe probe);
  bool hasOcclusionProbe() const { return static_cast<bool>(probe_); }
  /// [Units: s] [Limits: > 0] a tenth of a second: a door closing is heard at once, and
  /// a dozen playing sounds cost about a hundred rays a second.
  float occlusionInterval = 0.1f;
  /// Probes one source now (it is starting to play).
  void occludeNow(AudioSource& source, bool snap);

  /// Ducking: while a source marked `ducksMusic` reaches the ear at
  /// `duckAudibleGain` or more, the music bus glides down to `duckDepth`
  /// within `duckAttack` and, `duckHold` after the last such sound, back up
  /// over `duckRelease`. The hold bridges the gaps between footsteps.
  float duckDepth = 0.4f;         ///< [Limits: 0..1] about -8 dB
  float duckAudibleGain = 0.01f;  ///< [Limits: 0..1] -40 dB: a step the player can still make out
  float duckAttack = 0.15f;       ///< [Units: s]
  float duckHold = 0.8f;          ///< [Units: s]
  float duckRelease = 1.5f;       ///< [Units: s]
  /// Whether something that ducks the music was heard this frame.
  bool duckingHeard() const { return duckHeardFor_ < duckHold; }

  /// Asks the device for binaural output (HRTF, for headphones) or plain
  /// panning; whether it is on afterwards (never on the silent backend).
  bool setHrtf(bool on);
  bool hrtfActive() const;
  /// Told of every clip a source or PlayClipAtPoint starts.
  int AddPlayListener(std::function<void(const PlayedSound&)> listener);
  void RemovePlayListener(int id);
  void notifyPlayed(const PlayedSound& sound);

  /// The listener component the world hears through (the last one enabled), if any.
  AudioListener* activeListener() const;

  void tick(FrameStage stage) override;
  /// After the other services of the stage, so that every move of the frame is heard.
  int order() const override { return 100; }

 private:
  friend class AudioSource;
  friend class AudioListener;
  void addSource(AudioSource* source);
  void removeSource(AudioSource* source);
  void addListener(AudioListener* listener);
  void removeListener(AudioListener* listener);
  void syncListener();
  void updateOcclusion(float deltaSeconds);
  void updateDuck(float deltaSeconds);

  World& world_;
  std::unique_ptr<AudioDevice> device_;
  AudioClipLibrary clips_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  OcclusionProbe probe_;
  float sinceProbe_ = 0;
  float duckHeardFor_ = 1e9f;
  std::vector<std::pair<int, std::function<void(const PlayedSound&)>>> playListeners_;
  int nextPlayListener_ = 1;
};

}  // namespace engine
