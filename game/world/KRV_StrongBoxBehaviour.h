#pragma once

#include "engine/core/Object.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// The safe: a key goes into its slot, the crank is turned, and then it opens
// and closes as any door does.
class KRV_StrongBoxBehaviour : public KRV_OpenCloseBehaviour {
 public:
  /// Id of the safe's key.
  static constexpr int kSafeKeyId = 60;

  const char* typeName() const override { return "KRV_StrongBoxBehaviour"; }
  void Touched(bool byPlayer, bool trapPlayer) override;

  /// The crank.
  engine::Ref<engine::Transform> manivela;
  /// The key shown in the slot once it is used.
  engine::Ref<engine::GameObject> key;
  /// The key slot's cover.
  engine::Ref<engine::Transform> keyTapa;
  /// The crank has been turned all the way.
  bool opened = false;

 private:
  /// The crank swings back to rest and the safe can be selected again.
  void CrankReset();
};

}  // namespace game
