/*
 * Answers a touch with a message, a sound, both or neither, as each has its own condition.
 */
#include "game/world/KRV_TouchableMessage.h"

#include "engine/audio/AudioSource.h"
#include "game/core/KRV_MessagesManager.h"

namespace game {

void KRV_TouchableMessage::Touched(bool, bool) {
  if (!key.empty() && KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage(key);
  if (playSound && source) source->Play();
}

}  // namespace game
