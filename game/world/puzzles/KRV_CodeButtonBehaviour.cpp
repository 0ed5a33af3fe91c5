/*
 * Turns a touch on a key into one call on the pad found among its ancestors, then plays the press
 * movement whether or not a pad was found.
 */
#include "game/world/puzzles/KRV_CodeButtonBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/world/puzzles/KRV_CodePadBehaviour.h"

namespace game {

KRV_CodePadBehaviour* KRV_CodeButtonBehaviour::pad() const {
  for (engine::Transform* t = transform().parent(); t; t = t->parent()) {
    if (auto* found = t->gameObject().GetComponent<KRV_CodePadBehaviour>()) return found;
  }
  return nullptr;
}

void KRV_CodeButtonBehaviour::Touched(bool, bool) {
  if (KRV_CodePadBehaviour* p = pad()) {
    if (number >= 0 && number <= 9) {
      p->OnPressButton(number);
    } else if (number == kAccept) {
      p->OnPressAcceptButton();
    } else if (number == kClear) {
      p->OnPressRemoveButton();
    }
  }
  engine::Tweens::LocalMoveX(transform(), kPushedX, 0.2f);
  // Waits out the 0.2 s push, so the two moves of the same axis follow each other; the whole press
  // takes 0.5 s.
  engine::Tweens::LocalMoveX(transform(), kRestX, 0.3f).SetDelay(0.2f);
}

}  // namespace game
