/*
 * Turns one source's settings into backend voices and keeps the two in step. A change to how the
 * source sounds is stored, then pushed as a complete parameter set, built in one place, to the
 * clip's voice and to each one-shot's voice. Playing takes voices from the backend, and a pass run
 * by the device on every update gives back those that have stopped. The device pointer guards all
 * of this: it turns null when the device goes first, and from then on settings are only stored.
 */
#include "engine/audio/AudioChannel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

// Starting from the mixer's current version spares the first tidy() a needless push.
AudioChannel::AudioChannel(AudioDevice& device) : device_(&device), mixerVersion_(device.mixer().version()) {}

// An orphaned channel has no backend left to return voices to. Otherwise stop() destroys the
// one-shot voices but keeps the clip's, so that one is destroyed here; detaching then keeps the
// device from calling a dead channel.
AudioChannel::~AudioChannel() {
  if (!device_) return;
  stop();
  if (voice_) backend()->destroyVoice(voice_);
  device_->detach(this);
}

AudioBackend* AudioChannel::backend() const { return device_ ? &device_->backend() : nullptr; }

// Voice ids are dropped without being destroyed, because the device calls this while it is going
// away together with its backend. The clip, volume and position stay readable.
void AudioChannel::orphan() {
  device_ = nullptr;
  voice_ = 0;
  oneShots_.clear();
  group_ = nullptr;
  paused_ = false;
}

VoiceParams AudioChannel::paramsFor(float volumeScale, bool loop) const {
  VoiceParams p;
  const AudioMixerGroup* g = group_ ? group_ : &device_->mixer().effects();
  p.gain = (mute_ ? 0.0f : volume_ * volumeScale) * g->effectiveVolume();
  const bool lowPass = device_->backend().supportsLowPass();
  // Without low-pass support the high-frequency gain stays at a neutral 1, so only the plain gain
  // of an occlusion is applied.
  p.lowPassGainHF = lowPass ? g->effectiveLowPassGainHF() : 1.0f;
  p.pitch = pitch_;
  p.loop = loop;
  p.spatial = spatial_;
  p.position = position_;
  p.minDistance = minDistance_;
  p.maxDistance = maxDistance_;
  if (spatial_) {
    p.gain *= rangeFade(glm::distance(position_, device_->listener().position)) * occlusion_.gain;
    if (lowPass) p.lowPassGainHF *= occlusion_.gainHF;
  }
  return p;
}

float AudioChannel::heardGain() const {
  if (mute_ || !device_ || !isPlaying()) return 0.0f;
  if (!spatial_) return volume_;
  const float d = glm::distance(position_, device_->listener().position);
  // OpenAL's clamped inverse model with a roll-off of 1.
  const float near = std::max(minDistance_, 1e-3f);
  // With a minimum of 1 and a maximum of 500, a listener 10 m away gets 1 / 10 = 0.1. The inner
  // max keeps the upper bound from falling below the lower one, for which std::clamp is undefined.
  const float falloff = near / std::clamp(d, near, std::max(near, maxDistance_));
  return volume_ * falloff * rangeFade(d) * occlusion_.gain;
}

// OpenAL's clamped inverse model stops attenuating at the maximum distance,
// so a sound past it is as loud as at it: steps a floor away would match steps
// down the corridor. Over the far half of its range a sound fades on to
// silence, so loudness falls steadily with distance until the sound is gone.
float AudioChannel::rangeFade(float distance) const {
  // For a maximum of 500 the fade starts at 250; at 375 the result is (500 - 375) / 250 = 0.5.
  const float from = kFadeFrom * maxDistance_;
  if (distance <= from || maxDistance_ <= minDistance_) return 1.0f;
  if (distance >= maxDistance_) return 0.0f;
  return (maxDistance_ - distance) / (maxDistance_ - from);
}

void AudioChannel::pushParams() {
  if (!device_) return;
  if (voice_) backend()->setParams(voice_, paramsFor(1.0f, loop_));
  // One-shots follow the source's current settings but keep their own scale and never loop.
  for (const OneShot& s : oneShots_) backend()->setParams(s.voice, paramsFor(s.scale, false));
}

void AudioChannel::setClip(std::shared_ptr<const AudioClip> clip) {
  // Setting the same clip again must not interrupt it, so this returns before anything is reset.
  if (clip == clip_) return;
  clip_ = std::move(clip);
  pendingTime_ = 0;
  // The voice was given the old clip when it was created, so it is discarded and the next play()
  // sets up another.
  if (device_ && voice_) {
    backend()->destroyVoice(voice_);
    voice_ = 0;
  }
  // With one-shots left the flag must stay, or unPause() would return early and leave paused ones
  // stuck.
  if (oneShots_.empty()) paused_ = false;
}

void AudioChannel::setLoop(bool loop) {
  loop_ = loop;
  pushParams();
}

void AudioChannel::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  pushParams();
}

void AudioChannel::setMute(bool mute) {
  mute_ = mute;
  pushParams();
}

void AudioChannel::setPitch(float pitch) {
  pitch_ = std::clamp(pitch, 0.01f, 3.0f);
  pushParams();
}

void AudioChannel::setSpatial(bool spatial) {
  spatial_ = spatial;
  pushParams();
}

void AudioChannel::setPosition(const Vec3& position) {
  if (position == position_) return;
  position_ = position;
  // A 2-D source only stores the position; setSpatial(true) pushes it later.
  if (spatial_) pushParams();
}

void AudioChannel::setMinDistance(float metres) {
  minDistance_ = std::max(metres, 0.01f);
  // Raising the minimum drags the maximum along, so min <= max holds: 1 and 500 become 600 and 600
  // after setMinDistance(600).
  maxDistance_ = std::max(maxDistance_, minDistance_);
  pushParams();
}

void AudioChannel::setMaxDistance(float metres) {
  maxDistance_ = std::max(metres, minDistance_);
  pushParams();
}

void AudioChannel::setOcclusion(const SoundPath& target, bool snap) {
  occlusionTarget_ = {std::clamp(target.gain, 0.0f, 1.0f), std::clamp(target.gainHF, 0.0f, 1.0f)};
  // Without snap only the target changes here, and glideOcclusion() moves the heard value in later
  // calls.
  if (snap && !(occlusion_ == occlusionTarget_)) {
    occlusion_ = occlusionTarget_;
    if (spatial_) pushParams();
  }
}

void AudioChannel::glideOcclusion(float deltaSeconds) {
  if (occlusion_ == occlusionTarget_) return;
  // About a tenth of a second to settle: as fast as a door swings, slow enough not to click.
  constexpr float kSettle = 0.08f;
  // The exponential makes the glide independent of frame rate: one 16 ms step covers 1 -
  // exp(-0.2), about 18% of the gap, and two 8 ms steps cover the same. A negative time counts as
  // zero.
  const float k = 1.0f - std::exp(-std::max(deltaSeconds, 0.0f) / kSettle);
  auto glide = [k](float& v, float to) {
    v += (to - v) * k;
    // The approach alone would only creep towards the target. Landing on it exactly lets the
    // equality test above end the pushes.
    if (std::fabs(to - v) < 0.002f) v = to;
  };
  glide(occlusion_.gain, occlusionTarget_.gain);
  glide(occlusion_.gainHF, occlusionTarget_.gainHF);
  if (spatial_) pushParams();
}

void AudioChannel::setGroup(AudioMixerGroup* group) {
  group_ = group;
  pushParams();
}

void AudioChannel::play() {
  if (!device_ || !clip_) return;
  AudioBackend* b = backend();
  if (!voice_) {
    voice_ = b->createVoice();
    // No voice to be had: the call gives up, and a start time set earlier is kept for the next
    // attempt.
    if (!voice_) return;
    b->setClip(voice_, clip_);
  }
  // The voice may still be playing or paused from an earlier play(), so it is stopped first.
  // Parameters and start time are set before it starts, so that it doesn't begin with old ones.
  b->stop(voice_);
  b->setParams(voice_, paramsFor(1.0f, loop_));
  if (pendingTime_ > 0) b->setTime(voice_, pendingTime_);
  pendingTime_ = 0;
  b->play(voice_);
  paused_ = false;
}

void AudioChannel::stop() {
  if (!device_) return;
  AudioBackend* b = backend();
  // The clip's voice is only stopped, so a play() before the next tidy() can reuse it.
  if (voice_) b->stop(voice_);
  for (const OneShot& s : oneShots_) b->destroyVoice(s.voice);
  oneShots_.clear();
  pendingTime_ = 0;
  paused_ = false;
}

void AudioChannel::pause() {
  if (!device_ || paused_) return;
  AudioBackend* b = backend();
  bool any = false;
  if (voice_ && b->state(voice_) == VoiceState::Playing) {
    b->pause(voice_);
    any = true;
  }
  for (const OneShot& s : oneShots_) {
    if (b->state(s.voice) == VoiceState::Playing) {
      b->pause(s.voice);
      any = true;
    }
  }
  // Set only if something was really paused; pausing an idle source leaves it unpaused.
  paused_ = any;
}

void AudioChannel::unPause() {
  if (!device_ || !paused_) return;
  AudioBackend* b = backend();
  // Only paused voices are resumed, since play on one that has ended could start it over.
  if (voice_ && b->state(voice_) == VoiceState::Paused) b->play(voice_);
  for (const OneShot& s : oneShots_) {
    if (b->state(s.voice) == VoiceState::Paused) b->play(s.voice);
  }
  paused_ = false;
}

void AudioChannel::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!device_ || !clip) return;
  AudioBackend* b = backend();
  AudioBackend::VoiceId v = b->createVoice();
  if (!v) return;
  // Negative scales become silence, while values above 1 are let through as a boost. The scale is
  // stored with the voice because pushParams() needs it again.
  float scale = std::max(volumeScale, 0.0f);
  b->setClip(v, std::move(clip));
  b->setParams(v, paramsFor(scale, false));
  b->play(v);
  oneShots_.push_back({v, scale});
}

bool AudioChannel::isPlaying() const {
  if (isClipPlaying()) return true;
  if (!device_) return false;
  const AudioBackend* b = backend();
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [b](const OneShot& s) { return b->state(s.voice) == VoiceState::Playing; });
}

bool AudioChannel::isClipPlaying() const {
  return device_ && voice_ && backend()->state(voice_) == VoiceState::Playing;
}

double AudioChannel::time() const {
  // A paused voice still counts as live. Once the clip has stopped, the answer is the start time
  // waiting for the next play(), or 0.
  if (device_ && voice_ && backend()->state(voice_) != VoiceState::Stopped) return backend()->time(voice_);
  return pendingTime_;
}

void AudioChannel::setTime(double seconds) {
  if (!clip_) return;
  // Seeking to 10 s in a 4 s clip gives 4 s. The clip is needed for its length, so without one the
  // call is ignored.
  double t = std::clamp(seconds, 0.0, clip_->length());
  if (device_ && voice_ && backend()->state(voice_) != VoiceState::Stopped) {
    backend()->setTime(voice_, t);
  } else {
    pendingTime_ = t;
  }
}

void AudioChannel::tidy(unsigned mixerVersion) {
  if (!device_) return;
  AudioBackend* b = backend();
  // Mixer changes don't reach channels directly; a differing version number is how they are
  // noticed, on the next update.
  if (mixerVersion != mixerVersion_) {
    mixerVersion_ = mixerVersion;
    pushParams();
  }
  // A finished voice is handed back; the next play takes a fresh one.
  if (voice_ && b->state(voice_) == VoiceState::Stopped) {
    b->destroyVoice(voice_);
    voice_ = 0;
  }
  // remove_if applies the predicate exactly once to each element, so destroying the voice inside
  // it happens once per ended one-shot.
  auto ended = [b](const OneShot& s) {
    if (b->state(s.voice) != VoiceState::Stopped) return false;
    b->destroyVoice(s.voice);
    return true;
  };
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), ended), oneShots_.end());
  // Nothing is left to resume, so the paused flag must not linger.
  if (paused_ && !voice_ && oneShots_.empty()) paused_ = false;
}

}  // namespace engine
