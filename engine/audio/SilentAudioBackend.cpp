/*
 * Simulates voices by bookkeeping alone. Calls edit a table of voices keyed by id, and update()
 * moves the playing ones forward, so a position changes with the clock only there. An id that is
 * not in the table is ignored, or reads as stopped at time zero.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

AudioBackend::VoiceId SilentAudioBackend::createVoice() {
  VoiceId id = nextId_++;
  voices_.emplace(id, Voice{});
  return id;
}

void SilentAudioBackend::destroyVoice(VoiceId voice) { voices_.erase(voice); }

SilentAudioBackend::Voice* SilentAudioBackend::find(VoiceId voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

const SilentAudioBackend::Voice* SilentAudioBackend::find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

void SilentAudioBackend::setClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
  if (Voice* v = find(voice)) {
    v->clip = std::move(clip);
    v->state = VoiceState::Stopped;
    v->time = 0;
  }
}

void SilentAudioBackend::setParams(VoiceId voice, const VoiceParams& params) {
  if (Voice* v = find(voice)) v->params = params;
}

// Playing again restarts from zero, while a paused voice resumes where it was. A stopped voice
// starts from its stored time, so a setTime() made before play() holds.
void SilentAudioBackend::play(VoiceId voice) {
  Voice* v = find(voice);
  if (!v || !v->clip) return;
  if (v->state == VoiceState::Playing) v->time = 0;
  v->state = VoiceState::Playing;
}

void SilentAudioBackend::pause(VoiceId voice) {
  Voice* v = find(voice);
  if (v && v->state == VoiceState::Playing) v->state = VoiceState::Paused;
}

void SilentAudioBackend::stop(VoiceId voice) {
  if (Voice* v = find(voice)) {
    v->state = VoiceState::Stopped;
    v->time = 0;
  }
}

VoiceState SilentAudioBackend::state(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? v->state : VoiceState::Stopped;
}

double SilentAudioBackend::time(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? v->time : 0.0;
}

void SilentAudioBackend::setTime(VoiceId voice, double seconds) {
  Voice* v = find(voice);
  if (!v || !v->clip) return;
  double length = v->clip->length();
  // Clamped to the clip: 3 s in a 2 s clip gives 2, and the next update() of a playing voice then
  // ends or wraps it.
  v->time = seconds < 0 ? 0 : (seconds > length ? length : seconds);
}

void SilentAudioBackend::setListener(const ListenerPose& pose, float gain) {
  listener_ = pose;
  listenerGain_ = gain;
}

// The pointer leads into the voice table and is valid until that voice is destroyed; adding other
// voices does not move it.
const VoiceParams* SilentAudioBackend::params(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? &v->params : nullptr;
}

void SilentAudioBackend::update(double deltaSeconds) {
  for (auto& [id, v] : voices_) {
    if (v.state != VoiceState::Playing || !v.clip) continue;
    double length = v.clip->length();
    v.time += deltaSeconds * v.params.pitch;
    // A clip's length is a whole number of sample frames; being within half
    // a frame of the end is the end, whatever rounding the frame times had.
    double halfFrame = 0.5 / v.clip->sampleRate();
    if (v.time + halfFrame >= length) {
      // An empty clip stops even when looping, since fmod by zero would give NaN. Otherwise the
      // overshoot is kept: 1.01 s in a 1 s loop continues at 0.01.
      if (v.params.loop && length > 0) {
        v.time = std::fmod(v.time, length);
        // A time just short of the end passes through fmod unchanged, so it is set to the loop's
        // start here.
        if (v.time + halfFrame >= length) v.time = 0;
      } else {
        v.state = VoiceState::Stopped;
        v.time = 0;
      }
    }
  }
}

}  // namespace engine
