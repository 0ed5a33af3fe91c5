/*
 * Connects channels, mixer and listener to one backend. Channels are listed by raw pointer and
 * take themselves off the list when destroyed, so callers may own them; the device itself owns
 * only the temporary ones. Each update advances the backend, lets the channels release ended
 * voices, then drops temporaries that no longer play.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

AudioDevice::AudioDevice(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  // From here on backend_ is never null, which backend() relies on when it dereferences it.
  if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
  backend_->setListener(listener_, 1.0f);
}

AudioDevice::~AudioDevice() {
  // Must run while the backend and the list are still intact: each destroyed channel returns its
  // voices and detaches itself. Only channels owned by callers remain for the loop below.
  temporaries_.clear();
  // Channels owned elsewhere outlive us harmlessly: they stop talking to a backend that is gone.
  for (AudioChannel* c : channels_) c->orphan();
  channels_.clear();
}

std::unique_ptr<AudioDevice> AudioDevice::open(AudioBackendChoice choice, Log& log) {
  if (choice == AudioBackendChoice::Device) {
    if (auto al = OpenALAudioBackend::open(log)) return std::make_unique<AudioDevice>(std::move(al));
    log.warning("audio: no sound device; sounds keep time but are not heard");
  }
  return std::make_unique<AudioDevice>(std::make_unique<SilentAudioBackend>());
}

std::unique_ptr<AudioChannel> AudioDevice::createChannel() {
  // The constructor is private to the channel and its friends, so std::make_unique can't call it.
  std::unique_ptr<AudioChannel> channel(new AudioChannel(*this));
  channels_.push_back(channel.get());
  return channel;
}

// The device owns the result, and it dangles once an update finds the channel not playing, so
// callers shouldn't keep it. If no voice could be had, a silent channel is still returned and goes
// at the next update.
AudioChannel* AudioDevice::playClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume,
                                           const SoundPath& path) {
  if (!clip) return nullptr;
  std::unique_ptr<AudioChannel> channel = createChannel();
  channel->setGroup(&mixer_.effects());
  channel->setSpatial(true);
  channel->setPosition(position);
  channel->setVolume(volume);
  // Snapped before play(), so the first parameters already carry the occlusion instead of gliding
  // into it.
  channel->setOcclusion(path, true);
  channel->setClip(std::move(clip));
  channel->play();
  temporaries_.push_back(std::move(channel));
  return temporaries_.back().get();
}

void AudioDevice::setListener(const ListenerPose& pose) {
  // Compared before listener_ is overwritten. An unmoved listener spares every spatial channel a
  // push.
  const bool moved = pose.position != listener_.position || pose.forward != listener_.forward || pose.up != listener_.up;
  listener_ = pose;
  backend_->setListener(listener_, listenerEnabled_ ? 1.0f : 0.0f);
  // The fade at the end of a sound's range follows the ear, and the backend may
  // place what it plays by the ear's bearing (its panning without HRTF).
  if (moved) {
    for (AudioChannel* c : channels_) {
      if (c->spatial()) c->pushParams();
    }
  }
}

bool AudioDevice::setHrtf(bool on) {
  // The backend may refuse, so its answer, not the request, is returned.
  const bool active = backend_->setHrtf(on);
  for (AudioChannel* c : channels_) {
    if (c->spatial()) c->pushParams();
  }
  return active;
}

void AudioDevice::setListenerEnabled(bool enabled) {
  if (enabled == listenerEnabled_) return;
  listenerEnabled_ = enabled;
  // Only the listener's gain changes; voices are neither stopped nor paused.
  backend_->setListener(listener_, listenerEnabled_ ? 1.0f : 0.0f);
}

// Called from a channel's destructor, also while update() erases temporaries. That works because
// this touches channels_, which update() is no longer iterating by then.
void AudioDevice::detach(AudioChannel* channel) {
  channels_.erase(std::remove(channels_.begin(), channels_.end(), channel), channels_.end());
}

void AudioDevice::update(double deltaSeconds) {
  // Comes first so that voices which end in this step already report it when tidy() asks.
  backend_->update(deltaSeconds);
  unsigned version = mixer_.version();
  for (AudioChannel* c : channels_) c->tidy(version);
  temporaries_.erase(std::remove_if(temporaries_.begin(), temporaries_.end(),
                                    [](const std::unique_ptr<AudioChannel>& c) { return !c->isPlaying(); }),
                     temporaries_.end());
}

}  // namespace engine
