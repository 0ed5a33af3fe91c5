/*
 * Registers the listener with the world's AudioSystem when enabled and removes it on destruction,
 * if that system still exists.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {

void AudioListener::OnEnable() { world().service<AudioSystem>().addListener(this); }

void AudioListener::OnDestroy() {
  if (AudioSystem* system = world().findService<AudioSystem>()) system->removeListener(this);
}

}  // namespace engine
