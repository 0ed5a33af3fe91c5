/*
 * Toggles the radio's sound on touch and reports each start to the Grell as noise, placed at
 * noisePosition or else at the radio itself.
 */
#include "game/world/KRV_RadioBehaviour.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/links/StalkerLink.h"

namespace game {

void KRV_RadioBehaviour::Touched(bool, bool) {
  if (!source) return;
  if (source->isPlaying()) {
    source->Stop();
    return;
  }
  ++tries;
  // The count is raised before this test, so starts 1 to 3 play and the 4th only shows the
  // message. Switching off returned earlier and costs no try.
  if (tries > kMaxTries) {
    if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("radio_dont_work");
    return;
  }
  source->Play();
  if (StalkerLink::instance) {
    const engine::Vec3 at = noisePosition ? noisePosition->position() : transform().position();
    StalkerLink::instance->AddNoise(at, kNoise);
  }
}

}  // namespace game
