/*
 * Keeps a list of the takeable objects inside the cage and reports their load to the lift. Objects
 * come in through OnTriggerStay and go out through OnTriggerExit or RemoveItem, each followed by a
 * new weight report. At the bottom of a run IsMaterialForDoll reads the list and then clears it
 * through RemoveItemsInCage.
 */
#include "game/world/puzzles/KRV_ElevatorCageTrigger.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/puzzles/KRV_ElevatorBehaviour.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

KRV_ElevatorCageTrigger* KRV_ElevatorCageTrigger::instance = nullptr;

namespace {
// The -1 stands for a missing collider or one without a takeable component, and matches none of
// the recipe's ids.
int idOf(const engine::Collider* c) {
  const KRV_TakeableObject* t = c ? c->gameObject().GetComponent<KRV_TakeableObject>() : nullptr;
  return t ? t->id : -1;
}
}  // namespace

void KRV_ElevatorCageTrigger::Awake() {
  instance = this;
  currentItems.clear();
}

void KRV_ElevatorCageTrigger::OnDestroy() {
  if (instance == this) instance = nullptr;
}

bool KRV_ElevatorCageTrigger::contains(const engine::Collider& c) const {
  return std::any_of(currentItems.begin(), currentItems.end(), [&c](const auto& r) { return r.get() == &c; });
}

// References that have gone empty come out as null pointers, which UpdateWeight skips.
std::vector<engine::Collider*> KRV_ElevatorCageTrigger::liveItems() const {
  std::vector<engine::Collider*> out;
  for (const auto& r : currentItems) out.push_back(r.get());
  return out;
}

void KRV_ElevatorCageTrigger::updateWeight() {
  if (KRV_ElevatorBehaviour::instance) KRV_ElevatorBehaviour::instance->UpdateWeight(liveItems());
}

void KRV_ElevatorCageTrigger::OnTriggerStay(engine::Collider& other) {
  // Stay repeats while an object overlaps the trigger, so `contains` is what limits it to one
  // entry and one message.
  if (!other.gameObject().compareTag("Takeable") || contains(other)) return;
  currentItems.emplace_back(&other);
  other.transform().setParent(&transform());
  if (const auto* takeable = other.gameObject().GetComponent<KRV_TakeableObject>()) {
    puzzle::Say(takeable->usefullItem ? std::string("elevator_item_advice")
                                      : "elevator_items_amount " + std::to_string(currentItems.size()));
  }
  puzzle::Step(*this, "cage_item", {{"id", idOf(&other)}, {"action", "in"}, {"count", currentItems.size()}});
  updateWeight();
}

void KRV_ElevatorCageTrigger::OnTriggerExit(engine::Collider& other) {
  // A collider switched off has not left: the hand takes it (and says so through RemoveItem),
  // or the cage's own clearing put it away.
  if (!other.enabled() || !other.gameObject().activeInHierarchy()) return;
  if (!other.gameObject().compareTag("Takeable") || !contains(other)) return;
  std::erase_if(currentItems, [&other](const auto& r) { return r.get() == &other; });
  other.transform().setParent(nullptr);
  puzzle::Say("elevator_items_amount" + std::to_string(currentItems.size()));
  puzzle::Step(*this, "cage_item", {{"id", idOf(&other)}, {"action", "out"}, {"count", currentItems.size()}});
  updateWeight();
}

// Leaves the object's parent alone, unlike OnTriggerExit; a collider not on the list only brings a
// fresh weight report.
void KRV_ElevatorCageTrigger::RemoveItem(engine::Collider* collider) {
  std::erase_if(currentItems, [collider](const auto& r) { return r.get() == collider; });
  updateWeight();
}

bool KRV_ElevatorCageTrigger::IsMaterialForDoll() {
  bool doll = false;
  bool rope = false;
  bool dynamite = false;
  for (const auto& c : currentItems) {
    const int id = idOf(c.get());
    doll = doll || id == kDollId || id == kDollBombId;
    rope = rope || id == kRopeId;
    dynamite = dynamite || id == kDynamiteId;
  }
  const bool recipe = doll && rope && dynamite;
  RemoveItemsInCage(recipe);
  return recipe;
}

// Keeps what a later recipe may need: a finished bomb stays, and the doll, rope and dynamite stay
// unless the flag is set. With 500, 501 and 510 in the cage the flag is false and only 510 goes;
// with 502 added it is true and all four go.
void KRV_ElevatorCageTrigger::RemoveItemsInCage(bool destroyDollItems) {
  // Runs from the back so that erasing an entry does not shift those still to be visited; the test
  // before the decrement ends the loop at zero without the unsigned index wrapping.
  for (std::size_t i = currentItems.size(); i-- > 0;) {
    engine::Collider* c = currentItems[i].get();
    const int id = idOf(c);
    if (id == kDollBombId) continue;
    const bool material = id == kDollId || id == kRopeId || id == kDynamiteId;
    if (material && !destroyDollItems) continue;
    currentItems.erase(currentItems.begin() + static_cast<std::ptrdiff_t>(i));
    // An emptied reference has id -1, so it is erased above like other cargo and only the scene
    // steps are skipped.
    if (!c) continue;
    c->transform().setParent(nullptr);
    c->gameObject().SetActive(false);
  }
}

}  // namespace game
