#pragma once

#include "engine/core/Component.h"

namespace game {

// Leaves a stand-alone scene for "SchoolSceneMenu" while the escape key is held.
class KRV_SceneExit : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_SceneExit"; }

  void Update() override;
};

}  // namespace game
