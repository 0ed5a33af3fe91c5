/*
 * Runs the world's sound once a frame: tick places the listener, moves the sources, refreshes
 * occlusion, sets the music duck and then advances the device. Sources and listeners register as
 * raw pointers and have to be removed before they die. Occlusion comes from a replaceable probe,
 * called when a sound starts and at intervals while it plays. Play listeners are told of new
 * sounds through notifyPlayed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/ContentDirectory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

AudioSystem::AudioSystem(World& world)
    : world_(world), device_(std::make_unique<AudioDevice>(std::make_unique<SilentAudioBackend>())) {}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::open(AudioBackendChoice choice) {
  // Opening replaces the device, which would destroy the one that existing channels were made by.
  if (device_->channelCount() > 0) {
    world_.log().error("audio: the sound backend can only be chosen before any sound source exists");
    return false;
  }
  device_ = AudioDevice::open(choice, world_.log());
  return true;
}

int AudioSystem::loadClips(const std::string& folder) { return clips_.loadFolder(folder, world_.log()); }

std::string AudioSystem::defaultSoundsFolder() {
  // An installed game carries its generated sounds in its content folder; a
  // build tree keeps them in the build folder, out of the sources.
  const std::filesystem::path installed = std::filesystem::path(contentDirectory()) / "sounds";
  std::error_code ec;
  // With the error code, a missing folder gives an empty loop instead of an exception. One WAV is
  // enough to choose the installed folder.
  for (const auto& entry : std::filesystem::directory_iterator(installed, ec)) {
    if (entry.path().extension() == ".wav") return installed.string();
  }
  return GRELL_GENERATED_SOUNDS_DIR;
}

AudioChannel* AudioSystem::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume) {
  if (clip && !playListeners_.empty()) notifyPlayed({clip.get(), nullptr, true, position});
  SoundPath path;
  // Measured from the listener pose last given to the device. There is no owner whose colliders
  // could be left out.
  if (probe_ && clip) path = probe_(device_->listener().position, position, nullptr);
  return device_->playClipAtPoint(std::move(clip), position, volume, path);
}

void AudioSystem::updateDuck(float deltaSeconds) {
  bool heard = false;
  for (AudioSource* s : sources_) {
    if (s->ducksMusic() && s->channel_ && s->channel_->heardGain() >= duckAudibleGain) {
      heard = true;
      break;
    }
  }
  // Time since a ducking sound was last heard. It starts at 1e9, so the music is not ducked before
  // the first one.
  duckHeardFor_ = heard ? 0.0f : duckHeardFor_ + deltaSeconds;
  AudioMixerGroup& music = mixer().music();
  const float target = duckingHeard() ? duckDepth : 1.0f;
  const float span = target < music.duck() ? duckAttack : duckRelease;
  // A linear glide, sized so that the full range takes span seconds. At the defaults a 0.03 s
  // frame moves 0.6 x 0.2 = 0.12 down in the attack, but only 0.012 up in the release. A span of
  // zero jumps at once.
  const float step = (1.0f - duckDepth) * (span > 0 ? deltaSeconds / span : 1.0f);
  const float now = music.duck();
  // Stopping exactly at the target lets setDuck see no change and leave the mixer's version alone.
  music.setDuck(target < now ? std::max(target, now - step) : std::min(target, now + step));
}

void AudioSystem::setOcclusionProbe(OcclusionProbe probe) {
  probe_ = std::move(probe);
  sinceProbe_ = 0;
  if (probe_) return;
  // Without a probe nothing would refresh these paths again, so every channel is opened up at
  // once.
  for (AudioSource* s : sources_) {
    if (s->channel_) s->channel_->setOcclusion({}, true);
  }
  for (const auto& c : device_->temporaryChannels()) c->setOcclusion({}, true);
}

void AudioSystem::occludeNow(AudioSource& source, bool snap) {
  if (!probe_) return;
  AudioChannel& c = source.channel();
  if (!c.spatial()) return;
  c.setOcclusion(probe_(device_->listener().position, c.position(), &source.gameObject()), snap);
}

void AudioSystem::updateOcclusion(float deltaSeconds) {
  if (!probe_) return;
  sinceProbe_ += deltaSeconds;
  const bool probe = sinceProbe_ >= occlusionInterval;
  // The remainder is dropped: with 0.03 s frames and a 0.1 s interval, probing happens every
  // fourth frame, at 0.12 s.
  if (probe) sinceProbe_ = 0;
  const Vec3 ear = device_->listener().position;
  auto visit = [&](AudioChannel& c, const GameObject* owner) {
    if (!c.spatial() || !c.isPlaying()) return;
    // Out of its range a sound is silent whatever stands in the way.
    if (probe && glm::distance(ear, c.position()) < c.maxDistance()) c.setOcclusion(probe_(ear, c.position(), owner), false);
    // Runs every frame, so the muffling moves smoothly between probes.
    c.glideOcclusion(deltaSeconds);
  };
  for (AudioSource* s : sources_) {
    if (s->channel_) visit(*s->channel_, &s->gameObject());
  }
  for (const auto& c : device_->temporaryChannels()) visit(*c, nullptr);
}

bool AudioSystem::setHrtf(bool on) { return device_->setHrtf(on); }

bool AudioSystem::hrtfActive() const { return device_->backend().hrtfActive(); }

int AudioSystem::AddPlayListener(std::function<void(const PlayedSound&)> listener) {
  playListeners_.emplace_back(nextPlayListener_, std::move(listener));
  return nextPlayListener_++;
}

void AudioSystem::RemovePlayListener(int id) {
  std::erase_if(playListeners_, [id](const auto& entry) { return entry.first == id; });
}

void AudioSystem::notifyPlayed(const PlayedSound& sound) {
  // A copy, so that a callback may add or remove listeners without upsetting the loop.
  const auto listeners = playListeners_;
  for (const auto& [id, fn] : listeners) fn(sound);
}

AudioListener* AudioSystem::activeListener() const {
  // Newest first, skipping disabled ears, which stay in the list.
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
    if ((*it)->isActiveAndEnabled()) return *it;
  }
  return nullptr;
}

void AudioSystem::syncListener() {
  if (listeners_.empty()) return;  // no ear in the world: the pose set from outside stands
  AudioListener* ear = activeListener();
  device_->setListenerEnabled(ear != nullptr);
  if (!ear) return;
  const Transform& t = ear->transform();
  device_->setListener({t.position(), t.forward(), t.up()});
}

void AudioSystem::tick(FrameStage stage) {
  if (stage != FrameStage::AfterLateUpdate) return;
  // Ear and sources move before occlusion, which measures between them; the duck reaches the mixer
  // ahead of the device update.
  syncListener();
  for (AudioSource* s : sources_) s->followTransform();
  updateOcclusion(static_cast<float>(world_.time().unscaledDeltaTime()));
  updateDuck(static_cast<float>(world_.time().unscaledDeltaTime()));
  device_->update(world_.time().unscaledDeltaTime());
}

void AudioSystem::addSource(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::removeSource(AudioSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void AudioSystem::addListener(AudioListener* listener) {
  // Enabling again moves the listener to the end, where activeListener looks first.
  removeListener(listener);
  listeners_.push_back(listener);
}

void AudioSystem::removeListener(AudioListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

}  // namespace engine
