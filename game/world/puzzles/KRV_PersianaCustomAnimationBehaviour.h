#pragma once

#include <string>

#include "engine/core/Object.h"
#include "game/links/PersianaLink.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class Animation;
class BoxCollider;
class NavCut;
}  // namespace engine

namespace game {

// A shutter across a corridor that rises when a door linked to it is touched;
// the first one up opens the inner school to the player and to the Grell.
class KRV_PersianaCustomAnimationBehaviour : public KRV_TouchableElement, public PersianaLink {
 public:
  /// Amount of the noise of the first opening. [Units: m]
  static constexpr float kOpenNoise = 60.0f;
  /// The passage counts as open this long after the shutter starts rising. [Units: s]
  static constexpr float kOpenSeconds = 2.0f;

  const char* typeName() const override { return "KRV_PersianaCustomAnimationBehaviour"; }
  void Touched(bool byPlayer, bool trapPlayer) override;
  void OpenPersiana() override;

  engine::Ref<engine::Animation> anim;
  bool opened = false;
  /// Blocks the passage while the shutter is down.
  engine::Ref<engine::BoxCollider> col;
  /// The navmesh cut of the passage.
  engine::Ref<engine::NavCut> n;
  /// Shown when touched while closed.
  std::string key_message;
  bool doNoise = false;
};

// The lift's doll hint: walking up to the shaft with the doll bomb waiting in the cage says so.
class CheckItemOnTrigger : public engine::Component {
 public:
  const char* typeName() const override { return "CheckItemOnTrigger"; }
  bool wantsFrameCalls() const override { return false; }
  void OnTriggerEnter(engine::Collider& other) override;

  /// Its first child is looked at.
  engine::Ref<engine::Transform> itemPosition;
};

}  // namespace game
