/*
 * Takes the item kBibleId from the hand, sets it in its place and, after a delay, raises this
 * object and knocks the blocker away. Touched moves the book over and schedules Rise; Rise moves
 * the transform to usedPositionY and acts on the blocker once that move has ended. Another item or
 * an empty hand only brings a message.
 */
#include "game/world/puzzles/KRV_MagicLibraryBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/core/KRV_AudioManager.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

void KRV_MagicLibraryBehaviour::Touched(bool, bool) {
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  KRV_TakeableObject* book = puzzle::HeldItem();
  if (!player || !book || book->id != kBibleId) {
    puzzle::Say("need_fit_space");
    return;
  }
  book->interactuable = false;
  book->ResetScale();
  if (bookParent) {
    book->transform().setParent(bookParent.get(), false);
    book->transform().setLocalPosition({0, 0, 0});
    book->transform().setLocalEulerAngles({0, 0, 0});
  }
  player->hasObjectOnHand = false;
  player->objectOnHand.reset();
  player->OnObjectUsed();
  interactuable = false;
  KRV_AudioManager::Play("grab");
  puzzle::Step(*this, "book_placed", {{"id", book->id}});
  Invoke("Rise", kRiseDelay, [this] { Rise(); });
}

void KRV_MagicLibraryBehaviour::Rise() {
  KRV_AudioManager::Play("pedestal");
  engine::Tweens::LocalMoveY(transform(), usedPositionY, kRiseSeconds).OnComplete([this] {
    // A missing blocker, or one without a Rigidbody, is skipped and the rise still counts as done.
    if (auto* body = blocker ? blocker->GetComponent<engine::Rigidbody>() : nullptr) {
      // Has to come first, as a kinematic body does not respond to torque or force.
      body->isKinematic = false;
      body->AddTorque(transform().forward() * kBlockerSpin, engine::ForceMode::Impulse);
      body->AddForce(transform().right() * -kBlockerPush, engine::ForceMode::Impulse);
    }
    puzzle::Step(*this, "pedestal_risen");
  });
}

}  // namespace game
