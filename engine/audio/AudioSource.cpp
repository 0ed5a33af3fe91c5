/*
 * Puts a component face on an AudioChannel: settings and playback calls go to the channel, which
 * is made the first time it is needed. The enable and disable hooks register the source with
 * AudioSystem, which then keeps its position and occlusion up to date. Starting a sound runs in a
 * fixed order: position, occlusion, play, then word to the play listeners.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

AudioChannel& AudioSource::channel() const {
  // Even a getter such as volume() makes the channel. A clip set earlier is handed over here,
  // since setClip could only store it.
  if (!channel_) {
    auto& system = world().service<AudioSystem>();
    channel_ = system.device().createChannel();
    channel_->setClip(clip_);
  }
  return *channel_;
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
  clip_ = std::move(clip);
  if (channel_) channel_->setClip(clip_);
}

bool AudioSource::loop() const { return channel().loop(); }
void AudioSource::setLoop(bool loop) { channel().setLoop(loop); }
float AudioSource::volume() const { return channel().volume(); }
void AudioSource::setVolume(float volume) { channel().setVolume(volume); }
bool AudioSource::mute() const { return channel().mute(); }
void AudioSource::setMute(bool mute) { channel().setMute(mute); }
float AudioSource::pitch() const { return channel().pitch(); }
void AudioSource::setPitch(float pitch) { channel().setPitch(pitch); }
bool AudioSource::spatial() const { return channel().spatial(); }
void AudioSource::setSpatial(bool spatial) {
  channel().setSpatial(spatial);
  // The channel takes its place now rather than at the next tick; nothing happens when it has just
  // turned 2-D.
  followTransform();
}
float AudioSource::minDistance() const { return channel().minDistance(); }
void AudioSource::setMinDistance(float metres) { channel().setMinDistance(metres); }
float AudioSource::maxDistance() const { return channel().maxDistance(); }
void AudioSource::setMaxDistance(float metres) { channel().setMaxDistance(metres); }
AudioMixerGroup* AudioSource::outputGroup() const { return channel().group(); }
void AudioSource::setOutputGroup(AudioMixerGroup* group) { channel().setGroup(group); }

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;  // an inactive source plays nothing, as in the editor's engine
  // The probe reads the channel's position, so this has to come first. Snapping then skips the
  // glide, or the sound would start with its previous muffling.
  followTransform();
  world().service<AudioSystem>().occludeNow(*this, true);
  channel().play();
  tellPlayed(clip_.get());
}

void AudioSource::Stop() {
  // No channel means nothing is sounding, so none is made just to stop it.
  if (channel_) channel_->stop();
}

void AudioSource::Pause() { channel().pause(); }
void AudioSource::UnPause() { channel().unPause(); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  followTransform();
  // A new sound takes the path at once, unless it joins one already sounding.
  world().service<AudioSystem>().occludeNow(*this, !isPlaying());
  // Taken before the move below empties clip.
  const AudioClip* played = clip.get();
  channel().playOneShot(std::move(clip), volumeScale);
  tellPlayed(played);
}

void AudioSource::tellPlayed(const AudioClip* clip) {
  if (!clip) return;
  const AudioChannel& c = channel();
  // The transform's position goes out only for a positional sound; a 2-D one reports the origin.
  world().service<AudioSystem>().notifyPlayed({clip, this, c.spatial(), c.spatial() ? transform().position() : Vec3(0)});
}

bool AudioSource::isPlaying() const { return channel_ && channel_->isPlaying(); }
bool AudioSource::isClipPlaying() const { return channel_ && channel_->isClipPlaying(); }
double AudioSource::time() const { return channel().time(); }
void AudioSource::setTime(double seconds) { channel().setTime(seconds); }

void AudioSource::followTransform() {
  if (channel_ && channel_->spatial()) channel_->setPosition(transform().position());
}

void AudioSource::OnEnable() {
  world().service<AudioSystem>().addSource(this);
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (AudioSystem* system = world().findService<AudioSystem>()) system->removeSource(this);
}

void AudioSource::OnDestroy() {
  // Repeats the removal in OnDisable and does nothing if the source has already left the list.
  if (AudioSystem* system = world().findService<AudioSystem>()) system->removeSource(this);
  channel_.reset();
}

}  // namespace engine
