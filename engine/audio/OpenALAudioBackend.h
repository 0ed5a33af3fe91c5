#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Log;

// OpenAL Soft output. Opened once per process (OpenAL has one current
// context). Positional voices always play a mono buffer (a stereo clip is
// mixed down for them, since OpenAL would not position it); 2-D voices play
// the clip as it is. Muffling uses an EFX low-pass when the device has the
// extension; HRTF is OpenAL Soft's own (ALC_SOFT_HRTF).
class OpenALAudioBackend : public AudioBackend {
 public:
  /// Null (and a warning in the log) when no device or context can be made.
  static std::unique_ptr<OpenALAudioBackend> open(Log& log);
  ~OpenALAudioBackend() override;

  const char* name() const override { return "openal"; }
  bool supportsLowPass() const override;
  VoiceId createVoice() override;
  void destroyVoice(VoiceId voice) override;
  void setClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) override;
  void setParams(VoiceId voice, const VoiceParams& params) override;
  void play(VoiceId voice) override;
  void pause(VoiceId voice) override;
  void stop(VoiceId voice) override;
  VoiceState state(VoiceId voice) const override;
  double time(VoiceId voice) const override;
  void setTime(VoiceId voice, double seconds) override;
  void setListener(const ListenerPose& pose, float gain) override;
  bool setHrtf(bool on) override;
  bool hrtfActive() const override;
  void update(double deltaSeconds) override;

  /// The device's name as OpenAL reports it.
  const char* deviceName() const;

 private:
  struct Impl;
  explicit OpenALAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
