#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioChannel;
class AudioClip;
class Log;

enum class AudioBackendChoice {
  Silent,  ///< never touch a sound device (headless runs, tests)
  Device,  ///< the default OpenAL device, or silent with a warning when none opens
};

// The sound output of one game: a backend, the mixer, the listener and every
// channel made from it, including the temporary ones that PlayClipAtPoint
// starts and removes when they end.
class AudioDevice {
 public:
  explicit AudioDevice(std::unique_ptr<AudioBackend> backend);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// Never fails: falls back to the silent backend (logging a warning) when no device opens.
  static std::unique_ptr<AudioDevice> open(AudioBackendChoice choice, Log& log);

  AudioBackend& backend() { return *backend_; }
  const AudioBackend& backend() const { return *backend_; }
  AudioMixer& mixer() { return mixer_; }

  std::unique_ptr<AudioChannel> createChannel();
  /// A positional one-shot at `position` through the effects group, on a
  /// channel of its own that is removed once the clip has ended.
  AudioChannel* playClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume = 1.0f,
                                const SoundPath& path = {});
  std::size_t temporaryChannelCount() const { return temporaries_.size(); }
  const std::vector<std::unique_ptr<AudioChannel>>& temporaryChannels() const { return temporaries_; }
  std::size_t channelCount() const { return channels_.size(); }

  void setListener(const ListenerPose& pose);
  const ListenerPose& listener() const { return listener_; }
  /// Off: nothing is heard, though every source keeps time.
  void setListenerEnabled(bool enabled);
  bool listenerEnabled() const { return listenerEnabled_; }

  /// Binaural output on or off; whether it is on afterwards. Positional sounds are re-placed.
  bool setHrtf(bool on);

  /// Once per frame with the unscaled frame time. [Units: s]
  void update(double deltaSeconds);

 private:
  friend class AudioChannel;
  void detach(AudioChannel* channel);

  std::unique_ptr<AudioBackend> backend_;
  AudioMixer mixer_;
  std::vector<AudioChannel*> channels_;
  std::vector<std::unique_ptr<AudioChannel>> temporaries_;
  ListenerPose listener_;
  bool listenerEnabled_ = true;
};

}  // namespace engine
