#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class KRV_BabyController;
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

  /// The doll's controller while the player steers the doll, the player's otherwise.
  KRV_MyController* GetCurrentController() const;
  KRV_MyController* GetChild() const { return child.get(); }
  /// Gives control to the player for a new day or after a revive.
  void StartChild();
  void BackToChild();
  /// BackToChild in 1.5 s.
  void WaitAndBackToChild();
  /// Knocks the Grell down with this object's position as the blast point; a doll being
  /// steered goes up with it, and the player has control again 1.5 s later.
  void ExplodeDoll();

  /// The scene's player controller, or null without a manager or a child.
  static KRV_MyController* CurrentChild();

  /// The player's controller.
  engine::Ref<KRV_MyController> child;
  /// The walking doll bomb's controller, which the doll button hands control to.
  engine::Ref<KRV_BabyController> baby;
  /// Doll mode: the player steers the walking doll bomb (set by the doll button's launcher).
  bool isBaby = false;
};

}  // namespace game
