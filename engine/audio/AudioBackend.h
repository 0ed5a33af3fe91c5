#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/MathTypes.h"

namespace engine {

class AudioClip;

/// What a backend voice is doing; matches OpenAL's source states.
enum class VoiceState { Stopped, Playing, Paused };

/// Everything a voice needs besides its clip, already mixed down (source
/// volume times mixer groups). Positions are in engine space (Y up, +Z forward).
struct VoiceParams {
  float gain = 1;              ///< [Limits: >= 0]
  float pitch = 1;             ///< playback rate. [Limits: > 0]
  bool loop = false;
  bool spatial = false;        ///< false: 2-D, heard the same wherever the listener is
  Vec3 position{0, 0, 0};      ///< [Units: m]
  float minDistance = 1;       ///< full volume within this distance. [Units: m]
  float maxDistance = 500;     ///< no further attenuation beyond. [Units: m]
  float lowPassGainHF = 1;     ///< high-frequency gain of a muffling low-pass; 1 = none. [Limits: 0..1]
};

/// What stands between the ear and a positional sound (walls, doors, floors):
/// the share of its volume and of its highs that come through.
struct SoundPath {
  float gain = 1;    ///< [Limits: 0..1]
  float gainHF = 1;  ///< [Limits: 0..1]
  bool operator==(const SoundPath&) const = default;
};

/// The listener's ear, in engine space; `forward` and `up` need not be normalised.
struct ListenerPose {
  Vec3 position{0, 0, 0};
  Vec3 forward{0, 0, 1};
  Vec3 up{0, 1, 0};
};

// A sound output: voices that play clips. The semantics of play follow
// OpenAL so that the silent backend keeps the very same time as the real one:
// play() restarts a playing voice, resumes a paused one and starts a stopped
// one from its set offset (0 unless setTime was called); a voice that reaches
// the end of a clip without looping becomes Stopped and rewinds to 0.
class AudioBackend {
 public:
  using VoiceId = std::uint32_t;  ///< 0 is never a valid voice

  virtual ~AudioBackend() = default;

  virtual const char* name() const = 0;
  /// Whether muffling can filter; without it a muffled group only lowers its volume.
  virtual bool supportsLowPass() const = 0;

  /// 0 when the backend has no voice left.
  virtual VoiceId createVoice() = 0;
  virtual void destroyVoice(VoiceId voice) = 0;
  /// Stops the voice and gives it a clip (null: none).
  virtual void setClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) = 0;
  virtual void setParams(VoiceId voice, const VoiceParams& params) = 0;
  virtual void play(VoiceId voice) = 0;
  virtual void pause(VoiceId voice) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual VoiceState state(VoiceId voice) const = 0;
  /// Playback position within the clip. [Units: s]
  virtual double time(VoiceId voice) const = 0;
  virtual void setTime(VoiceId voice, double seconds) = 0;

  /// `gain` 0 switches the listener off.
  virtual void setListener(const ListenerPose& pose, float gain) = 0;

  /// Asks for binaural (HRTF) output or plain panning; whether HRTF is on afterwards.
  virtual bool setHrtf(bool) { return false; }
  virtual bool hrtfActive() const { return false; }

  /// Once per frame with the unscaled frame time: the silent backend advances
  /// its voices; a real one runs on its own clock and only tidies up. [Units: s]
  virtual void update(double deltaSeconds) = 0;
};

}  // namespace engine
