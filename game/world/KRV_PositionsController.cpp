/*
 * Groups position markers into areas by place and answers queries for the nearest or a random area
 * of a given type. Markers arrive through AddPosition; every query filters the list through
 * available, so its answer depends on which markers have registered and on school progress at that
 * moment.
 */
#include "game/world/KRV_PositionsController.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/world/KRV_PositionBehaviour.h"

namespace game {

KRV_PositionsController* KRV_PositionsController::instance = nullptr;

void KRV_PositionsController::Awake() { instance = this; }

void KRV_PositionsController::OnDestroy() {
  // A newer controller may already have taken over in Awake, and its registration must survive.
  if (instance == this) instance = nullptr;
}

void KRV_PositionsController::AddPosition(KRV_PositionBehaviour& pb) {
  KRV_PositionData* area = nullptr;
  for (auto& a : positions) {
    if (a.place == pb.place) {
      area = &a;
      break;
    }
  }
  if (!area) {
    positions.push_back(KRV_PositionData{});
    area = &positions.back();
    area->place = pb.place;
  }
  // Centre and plain markers may register in any order; if two centres share a place, the later
  // one wins.
  if (pb.isCenter) {
    area->centerPosition = &pb.transform();
    area->type = pb.type;
    area->needSchoolOpened = pb.needSchoolOpened;
  }
  area->points.emplace_back(&pb.transform());
}

// Without a progress manager, an area that needs the school opened counts as unavailable.
bool KRV_PositionsController::IsAvailable(const KRV_PositionData& area) {
  return !area.needSchoolOpened || (KRV_ProgressManager::instance && KRV_ProgressManager::instance->schoolOpened);
}

// The pointers refer into positions, so they hold only until AddPosition adds another area.
std::vector<const KRV_PositionData*> KRV_PositionsController::available(KRV_PositionType type) const {
  std::vector<const KRV_PositionData*> out;
  for (const auto& a : positions) {
    if (a.type == type && IsAvailable(a)) out.push_back(&a);
  }
  return out;
}

const KRV_PositionData* KRV_PositionsController::nearest(KRV_PositionType type, const engine::Vec3& pos) const {
  const KRV_PositionData* best = nullptr;
  float bestDistance = 0;
  for (const KRV_PositionData* a : available(type)) {
    // An area whose centre never registered cannot be measured; the scene must give every area one.
    if (!a->centerPosition) continue;
    const float d = glm::distance(a->centerPosition->position(), pos);
    // The strict comparison keeps the earlier area on a tie: distances 5, 3, 3 give the second.
    if (!best || d < bestDistance) {
      best = a;
      bestDistance = d;
    }
  }
  return best;
}

const KRV_PositionData* KRV_PositionsController::random(KRV_PositionType type) {
  const auto candidates = available(type);
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<std::size_t>(world().random().range(0, static_cast<int>(candidates.size())))];
}

const KRV_PositionData* KRV_PositionsController::GetNearRoomTo(const engine::Vec3& pos) const {
  return nearest(KRV_PositionType::LOOK_ROOM, pos);
}

const KRV_PositionData* KRV_PositionsController::GetComunZoneTo(const engine::Vec3& pos) const {
  return nearest(KRV_PositionType::COMUN, pos);
}

const KRV_PositionData* KRV_PositionsController::GetRandomComunZoneTo(const engine::Vec3&) {
  return random(KRV_PositionType::COMUN);
}

// Null when no common area is available or the drawn one has no centre yet.
engine::Transform* KRV_PositionsController::GetRandomAvailableComunPosition() {
  const KRV_PositionData* area = random(KRV_PositionType::COMUN);
  return area ? area->centerPosition.get() : nullptr;
}

}  // namespace game
