#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace game {

// The touch contract every object the player can act on shares: the player's
// interaction ray reads the labels and the selectable flag, the HUD's action
// button (and the Grell, for doors) delivers the touch.
class KRV_TouchableElement : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_TouchableElement"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;

  /// Called once before the first frame, after `interactuable` has been set.
  virtual void Initialize() {}
  /// The object is acted on; `trapPlayer` when the Grell opens the door of the player's hiding place.
  virtual void Touched(bool byPlayer, bool trapPlayer) {}

  /// What puzzles recognise this object by (see KRV_ItemIds).
  std::int32_t id = 0;
  /// Localisation term of the object's name, shown while aimed at.
  std::string labelName;
  /// Localisation term of the action button's label.
  std::string actionName;
  /// The player's ray may select the object now.
  bool interactuable = false;
  /// Copied into `interactuable` before the first frame.
  bool startInteractuable = true;
  /// The name label shows the `actionName` text with "{0}" as the player's name.
  bool specialLocalization = false;
};

}  // namespace game
