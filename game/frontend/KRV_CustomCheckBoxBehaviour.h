#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/frontend/KRV_CheckBoxType.h"

namespace engine {
class Image;
class Outline;
class Text;
}  // namespace engine

namespace game {

// One box of the menus: a language, the music switch, the own-name switch, a
// difficulty or a quality level. Its click goes to the group or setting its
// type names; the group then selects and deselects the boxes.
class KRV_CustomCheckBoxBehaviour : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_CustomCheckBoxBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  /// A music or own-name box shows its setting as it is when the box first appears.
  void Start() override;
  /// The box's click handler.
  void OnSwitch();
  void OnSelect();
  void OnDeselect();
  /// Dark-red label: the selected language or quality.
  void YesQuality();
  void NoQuality();

  bool state = false;
  /// The box image.
  engine::Ref<engine::Image> graphic;
  KRV_CheckBoxType type = KRV_CheckBoxType::Language;
  KRV_CheckBoxActivationType activationType = KRV_CheckBoxActivationType::Check;
  /// Box image for the two states (sprite names).
  std::string checkedSprite;
  std::string notCheckedSprite;
  /// Switched off when a language or difficulty box is deselected.
  engine::Ref<engine::Outline> Outline;
  /// The box label, recoloured on selection.
  engine::Ref<engine::Text> Text;

 private:
  void setLabelColour(int r, int g, int b, int a);
  void setOutline(bool on);
};

}  // namespace game
