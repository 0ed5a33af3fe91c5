/*
 * Finds doors near a point by filtering the list the scene supplies; both queries go through one
 * helper and differ only in the state test they pass. Nothing is cached, so a result holds for the
 * moment of the call. Doors still opening or closing match neither query.
 */
#include "game/world/KRV_DoorsManager.h"

#include "engine/core/Transform.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace game {

KRV_DoorsManager* KRV_DoorsManager::instance = nullptr;

namespace {

template <class Keep>
std::vector<KRV_OpenCloseBehaviour*> doorsNear(const std::vector<engine::Ref<KRV_OpenCloseBehaviour>>& doors,
                                               const engine::Vec3& v, float dist, Keep keep) {
  std::vector<KRV_OpenCloseBehaviour*> out;
  for (const auto& ref : doors) {
    KRV_OpenCloseBehaviour* door = ref.get();
    // The comparison is strict: with dist 2, a door exactly 2 m away is left out.
    if (door && keep(door->state) && glm::distance(door->movingPart()->position(), v) < dist) out.push_back(door);
  }
  return out;
}

}  // namespace

void KRV_DoorsManager::Awake() { instance = this; }

void KRV_DoorsManager::OnDestroy() {
  // Another manager may have taken the pointer since, so only its current holder clears it.
  if (instance == this) instance = nullptr;
}

void KRV_DoorsManager::AddDoor(KRV_OpenCloseBehaviour*) {}

std::vector<KRV_OpenCloseBehaviour*> KRV_DoorsManager::GetClosedDoorsNearTo(const engine::Vec3& v, float dist) const {
  return doorsNear(doors, v, dist,
                   [](openState s) { return s == openState::CLOSED || s == openState::CLOSED_BY_KEY; });
}

std::vector<KRV_OpenCloseBehaviour*> KRV_DoorsManager::GetOpenedDoorsNearTo(const engine::Vec3& v, float dist) const {
  return doorsNear(doors, v, dist, [](openState s) { return s == openState::OPENED; });
}

}  // namespace game
