#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/WorldService.h"

namespace engine {

class AudioChannel;
class AudioListener;
class AudioSource;
class World;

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

  World& world_;
  std::unique_ptr<AudioDevice> device_;
  AudioClipLibrary clips_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
};

}  // namespace engine
