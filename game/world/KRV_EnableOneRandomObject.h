#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

// Shows one random variant out of a set of objects each time it is enabled.
class KRV_EnableOneRandomObject : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_EnableOneRandomObject"; }
  bool wantsFrameCalls() const override { return false; }

  void OnEnable() override;

  std::vector<engine::Ref<engine::GameObject>> objects;
};

}  // namespace game
