/*
 * Gives the puzzles shared helpers that keep no state: the current player's hand is read anew on
 * each call, and used items, sounds and steps go out through EventStream.
 */
#include "game/world/puzzles/PuzzleSteps.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_TakeableObject.h"

namespace game::puzzle {

KRV_TakeableObject* HeldItem() {
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (!player || !player->hasObjectOnHand) return nullptr;
  return player->objectOnHand.get();
}

int HeldId() {
  const KRV_TakeableObject* item = HeldItem();
  // No piece should have the id -1, or it would match an empty hand.
  return item ? item->id : -1;
}

void UseUpHeldItem(KRV_MyController& player) {
  KRV_TakeableObject* item = player.objectOnHand.get();
  player.hasObjectOnHand = false;
  if (item) {
    // The event needs the object's path and id, so it goes out before Destroy.
    engine::EventStream::Emit(item->world(), "item",
                              {{"object", item->gameObject().path()}, {"id", item->id}, {"action", "used"}});
    item->world().Destroy(&item->gameObject());
  }
  // The reference is dropped before OnObjectUsed, which therefore runs with the hand already
  // empty.
  player.objectOnHand.reset();
  player.OnObjectUsed();
}

void Say(const std::string& term) {
  if (KRV_MessagesManager::instance && !term.empty()) KRV_MessagesManager::instance->ShowMessage(term);
}

void PlaySource(engine::AudioSource& source) {
  source.Play();
  // A source without a clip is still logged, with an empty name.
  const std::string name = source.clip() ? source.clip()->name() : std::string();
  engine::EventStream::Emit(source.world(), "sound",
                            {{"name", name}, {"pos", engine::EventStream::Position(source.transform().position())}});
}

void Step(engine::Component& by, const char* step, const nlohmann::ordered_json& fields) {
  engine::EventStream::Fields out{{"step", step}, {"object", by.gameObject().path()}};
  // Assignment by key overwrites, so a caller's field called step or object would replace the
  // value put in above.
  for (const auto& [key, value] : fields.items()) out[key] = value;
  engine::EventStream::Emit(by.world(), "puzzle", std::move(out));
}

}  // namespace game::puzzle
