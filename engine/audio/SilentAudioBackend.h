#pragma once

#include <optional>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing but keeps exact time: a playing voice advances by the frame
// time times its pitch and stops at the end of its clip unless it loops.
// Used headless, in tests, and whenever no sound device can be opened.
class SilentAudioBackend : public AudioBackend {
 public:
  /// `lowPass` says whether to report a filter, so both mixer paths can be exercised.
  explicit SilentAudioBackend(bool lowPass = true) : lowPass_(lowPass) {}

  const char* name() const override { return "silent"; }
  bool supportsLowPass() const override { return lowPass_; }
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
  /// Remembers what was asked; a silent device has no HRTF to switch on.
  bool setHrtf(bool on) override {
    hrtfAsked_ = on;
    return false;
  }
  void update(double deltaSeconds) override;

  // What a real backend would be hearing, for tests and debugging.
  const VoiceParams* params(VoiceId voice) const;
  const ListenerPose& listener() const { return listener_; }
  float listenerGain() const { return listenerGain_; }
  std::size_t voiceCount() const { return voices_.size(); }
  /// The last HRTF request, if any.
  const std::optional<bool>& hrtfAsked() const { return hrtfAsked_; }

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    VoiceState state = VoiceState::Stopped;
    double time = 0;
  };
  Voice* find(VoiceId voice);
  const Voice* find(VoiceId voice) const;

  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId nextId_ = 1;
  ListenerPose listener_;
  float listenerGain_ = 1;
  bool lowPass_;
  std::optional<bool> hrtfAsked_;
};

}  // namespace engine
