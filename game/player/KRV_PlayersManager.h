#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class KRV_MyController;

// Holds the scene's player controller; every other part of the game reaches
// the player through it.
class KRV_PlayersManager : public engine::Component {
 public:
  static KRV_PlayersManager* instance;

  const char* typeName() const override { return "KRV_PlayersManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  KRV_MyController* GetCurrentController() const { return child.get(); }
  KRV_MyController* GetChild() const { return child.get(); }
  /// Gives control to the player for a new day or after a revive.
  void StartChild();
  void BackToChild();
  /// BackToChild in 1.5 s.
  void WaitAndBackToChild();
  /// Knocks the Grell down with this object's position as the blast point.
  void ExplodeDoll();

  /// The scene's player controller, or null without a manager or a child.
  static KRV_MyController* CurrentChild();

  /// The player's controller.
  engine::Ref<KRV_MyController> child;
  /// Doll mode; no operation of the game sets it.
  bool isBaby = false;
};

}  // namespace game
