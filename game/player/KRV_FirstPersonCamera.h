#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

// An alternative touch look: any finger but the stick's turns the view.
class KRV_FirstPersonCamera : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_FirstPersonCamera"; }

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  engine::Ref<engine::Transform> player;
  engine::Ref<engine::Transform> camTransform;
  /// [Units: degrees]
  float desiredX = 0;
  float desiredY = 0;
  /// [Units: degrees per px per s]
  float sensitivityX = 6;
  float sensitivityY = 6;
  bool canLook = true;
  bool invertY = false;

 private:
  void touchLookPass();
};

}  // namespace game
