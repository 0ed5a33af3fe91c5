/*
 * Swaps a model between its resting pose and a held pose as this object enters or leaves the
 * player's hand. Start records the resting pose, which must happen before the first swap
 * overwrites it. LateUpdate checks the hand every frame but calls apply only on a change.
 */
#include "game/world/KRV_HeldPose.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/SetShown.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

void KRV_HeldPose::Start() {
  takeable_ = gameObject().GetComponent<KRV_TakeableObject>();
  if (model) {
    restPosition_ = model->localPosition();
    restRotation_ = model->localRotation();
    restScale_ = model->localScale();
  }
  setShown(heldOnly, false);
}

void KRV_HeldPose::LateUpdate() {
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  // Holding some other object counts as not holding this one.
  const bool inHand = takeable_ && player && player->hasObjectOnHand && player->objectOnHand == takeable_;
  if (inHand != held) apply(inHand);
}

void KRV_HeldPose::apply(bool inHand) {
  held = inHand;
  if (model) {
    model->setLocalPosition(inHand ? heldPosition : restPosition_);
    model->setLocalRotation(inHand ? engine::math::fromEuler(heldRotation) : restRotation_);
    model->setLocalScale(inHand ? heldScale : restScale_);
  }
  setShown(heldOnly, inHand);
}

}  // namespace game
