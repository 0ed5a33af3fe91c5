#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "game/world/KRV_PositionData.h"

namespace engine {
class Transform;
}

namespace game {

class KRV_PositionBehaviour;

// The school's areas, filled by their markers before the first frame, and
// the Grell's questions about them: which room near a point to search, which
// common zone to walk to, where to restart. An area marked needSchoolOpened
// counts only once the school has been opened.
class KRV_PositionsController : public engine::Component {
 public:
  static KRV_PositionsController* instance;

  const char* typeName() const override { return "KRV_PositionsController"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  void AddPosition(KRV_PositionBehaviour& pb);

  /// The nearest available LOOK_ROOM by distance to its centre; ties keep the earlier area. Null when none.
  const KRV_PositionData* GetNearRoomTo(const engine::Vec3& pos) const;
  /// The nearest available COMUN area, as above.
  const KRV_PositionData* GetComunZoneTo(const engine::Vec3& pos) const;
  /// A uniformly random available COMUN area; `pos` is not used.
  const KRV_PositionData* GetRandomComunZoneTo(const engine::Vec3& pos);
  /// The centre of a uniformly random available COMUN area, or null.
  engine::Transform* GetRandomAvailableComunPosition();

  /// The area's needSchoolOpened is clear, or the school has been opened.
  static bool IsAvailable(const KRV_PositionData& area);

  /// One per place, in order of first registration.
  std::vector<KRV_PositionData> positions;

 private:
  std::vector<const KRV_PositionData*> available(KRV_PositionType type) const;
  const KRV_PositionData* nearest(KRV_PositionType type, const engine::Vec3& pos) const;
  const KRV_PositionData* random(KRV_PositionType type);
};

}  // namespace game
