/*
 * Takes the ritual's pieces from the player's hand and, when the last one is set, plays the figure
 * and opens the door on timers. Touched makes its checks in order, CheckCanSetItem picks the
 * piece, and PlayRitual follows the touch that completes the set. From then on CanPray makes
 * further touches return at once.
 */
#include "game/world/puzzles/KRV_SkeletonBehaviour.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/puzzles/KRV_FireBehivour.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

KRV_SkeletonBehaviour* KRV_SkeletonBehaviour::instance = nullptr;

namespace {
void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
}  // namespace

void KRV_SkeletonBehaviour::Initialize() {
  instance = this;
  GrellRitualLink::instance = this;
}

void KRV_SkeletonBehaviour::OnDestroy() {
  // Each pointer is cleared only if it still names this skeleton, so a newer one that has
  // registered itself stays reachable.
  if (instance == this) instance = nullptr;
  if (GrellRitualLink::instance == this) GrellRitualLink::instance = nullptr;
}

// all_of is true for an empty list: a skeleton without pieces can pray from the start and ignores
// touches.
bool KRV_SkeletonBehaviour::CanPray() const {
  return std::all_of(pieces.begin(), pieces.end(), [](const KRV_SkeletonPiece& p) { return p.isSet; });
}

KRV_SkeletonPiece* KRV_SkeletonBehaviour::CheckCanSetItem() {
  const int held = puzzle::HeldId();
  for (KRV_SkeletonPiece& piece : pieces) {
    // Pieces already set are skipped, so two pieces may share an id and take one such item each.
    if (!piece.isSet && piece.validID == held) return &piece;
  }
  return nullptr;
}

void KRV_SkeletonBehaviour::Touched(bool, bool) {
  if (CanPray()) return;
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (!puzzle::HeldItem() || !player) {
    puzzle::Say(KRV_FireBehivour::Fireon ? "skeleton_description" : "need_fire_on");
    return;
  }
  if (!KRV_FireBehivour::Fireon) {
    puzzle::Say("need_fire_on");
    return;
  }
  // The match reads the held item's id, so it must come before UseUpHeldItem empties the hand.
  KRV_SkeletonPiece* piece = CheckCanSetItem();
  if (!piece) {
    puzzle::Say("skeleton_set_object_fail");
    return;
  }
  puzzle::UseUpHeldItem(*player);
  if (piece->item) piece->item->gameObject().SetActive(true);
  piece->isSet = true;
  ++items;
  puzzle::Say("skeleton_set_object " + std::to_string(items));
  puzzle::Step(*this, "piece_set", {{"piece", piece->name}, {"id", piece->validID}, {"count", items}});
  if (items == static_cast<std::int32_t>(pieces.size())) PlayRitual();
}

void KRV_SkeletonBehaviour::PlayRitual() {
  setShown(Tesmiraobj, false);
  setShown(canvas, false);
  setShown(Angleobject, true);
  float length = 0;
  if (Angleobject) {
    if (auto* animation = Angleobject->GetComponent<engine::Animation>()) {
      length = animation->clipLength(animation->defaultClip);
    }
  }
  puzzle::Step(*this, "ritual_complete", {{"figureSeconds", length}});
  // A 5 s clip opens the door at 4 s and ends the ritual at 5 s. With a clip under 1 s, or none,
  // max gives a delay of 0 instead of a negative one.
  Invoke("OpenDoor", std::max(0.0f, length - kDoorLead), [this] {
    if (!doorsManager) return;
    doorsManager->state = openState::CLOSED;
    doorsManager->Touched(true, false);
  });
  Invoke("EndRitual", length, [this] {
    setShown(canvas, true);
    setShown(Tesmiraobj, true);
    setShown(Angleobject, false);
  });
}

}  // namespace game
