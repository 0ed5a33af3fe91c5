/*
 * Looks up sounds by name in the clip table, plays them through the shared 2-D source or at a
 * point in the world, and reports each one on the "sound" event stream. The report comes after the
 * checks for entry, clip and source, so a request dropped by one of them leaves no record. One
 * instance is published for static callers and kept across scene loads.
 */
#include "game/core/KRV_AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EventStream.h"
#include "engine/core/World.h"

namespace game {

KRV_AudioManager* KRV_AudioManager::instance = nullptr;

void KRV_AudioManager::Awake() {
  world().DontDestroyOnLoad(&gameObject());
  // The latest manager to wake takes over the pointer; an earlier one is not destroyed.
  instance = this;
}

void KRV_AudioManager::OnDestroy() {
  // An older manager going away must not clear the pointer once a newer one has taken it.
  if (instance == this) instance = nullptr;
}

const KRV_CustomSoundClip* KRV_AudioManager::find(const std::string& name) const {
  for (const KRV_CustomSoundClip& entry : clips) {
    if (entry.clipName == name) return &entry;
  }
  return nullptr;
}

std::shared_ptr<const engine::AudioClip> KRV_AudioManager::clipOf(const KRV_CustomSoundClip& entry) const {
  // A clip set on the entry wins over the library's clip of that name.
  if (entry.clip) return entry.clip;
  return world().service<engine::AudioSystem>().clips().get(entry.clipName);
}

void KRV_AudioManager::PlaySound(const std::string& soundName) {
  const KRV_CustomSoundClip* entry = find(soundName);
  if (!entry || !source) return;
  std::shared_ptr<const engine::AudioClip> clip = clipOf(*entry);
  if (!clip) return;
  source->PlayOneShot(std::move(clip), entry->volume);
  engine::EventStream::Emit(world(), "sound", {{"name", soundName}});
}

void KRV_AudioManager::PlaySound(std::shared_ptr<const engine::AudioClip> clip, float vol) {
  if (!clip || !source) return;
  // Copied before the move below, which leaves clip empty.
  const std::string name = clip->name();
  source->PlayOneShot(std::move(clip), vol);
  engine::EventStream::Emit(world(), "sound", {{"name", name}});
}

void KRV_AudioManager::PlaySoundAtPoint(const std::string& soundName, const engine::Vec3& pos) {
  const KRV_CustomSoundClip* entry = find(soundName);
  if (!entry) return;
  std::shared_ptr<const engine::AudioClip> clip = clipOf(*entry);
  if (!clip) return;
  world().service<engine::AudioSystem>().PlayClipAtPoint(std::move(clip), pos, entry->volume);
  engine::EventStream::Emit(world(), "sound", {{"name", soundName}, {"pos", engine::EventStream::Position(pos)}});
}

std::shared_ptr<const engine::AudioClip> KRV_AudioManager::GetClip(const std::string& name) const {
  const KRV_CustomSoundClip* entry = find(name);
  return entry ? clipOf(*entry) : nullptr;
}

}  // namespace game
