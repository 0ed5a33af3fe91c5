#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace game {

class KRV_OpenCloseBehaviour;

// The scene's doors, listed in the scene, with queries by distance and state.
class KRV_DoorsManager : public engine::Component {
 public:
  static KRV_DoorsManager* instance;

  const char* typeName() const override { return "KRV_DoorsManager"; }
  bool wantsFrameCalls() const override { return false; }
  void Awake() override;
  void OnDestroy() override;

  /// Every door and trap door reports itself here after initialising. The list is scene data,
  /// so a report leaves it as it is.
  void AddDoor(KRV_OpenCloseBehaviour* door);
  /// Doors whose moving part lies closer than `dist` to `v` and that are CLOSED or CLOSED_BY_KEY,
  /// in list order. [Units: m]
  std::vector<KRV_OpenCloseBehaviour*> GetClosedDoorsNearTo(const engine::Vec3& v, float dist) const;
  /// The same for OPENED doors.
  std::vector<KRV_OpenCloseBehaviour*> GetOpenedDoorsNearTo(const engine::Vec3& v, float dist) const;

  std::vector<engine::Ref<KRV_OpenCloseBehaviour>> doors;
};

}  // namespace game
