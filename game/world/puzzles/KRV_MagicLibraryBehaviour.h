#pragma once

#include "engine/core/Object.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// The pedestal: once the hymn book lying on it is lifted it takes the Bible,
// rises, and knocks away the board over the low hole beside it.
class KRV_MagicLibraryBehaviour : public KRV_TouchableElement {
 public:
  /// Id of the book the pedestal takes.
  static constexpr int kBibleId = 600;
  /// The rise starts this long after the book is laid. [Units: s]
  static constexpr float kRiseDelay = 0.3f;
  /// Length of the rise. [Units: s]
  static constexpr float kRiseSeconds = 4.0f;
  /// Impulses given to the board: a spin about the pedestal's forward axis, a push along its left. [Units: N·s]
  static constexpr float kBlockerSpin = 15.0f;
  static constexpr float kBlockerPush = 10.0f;

  const char* typeName() const override { return "KRV_MagicLibraryBehaviour"; }
  void Touched(bool byPlayer, bool trapPlayer) override;

  /// Where the book is laid.
  engine::Ref<engine::Transform> bookParent;
  /// The board knocked away; kinematic until then.
  engine::Ref<engine::GameObject> blocker;
  /// Local Y of the raised pedestal. [Units: m]
  float usedPositionY = 0;

 private:
  void Rise();
};

}  // namespace game
