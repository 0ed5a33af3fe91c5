#pragma once

#include "engine/core/Component.h"

namespace game {

// The HUD's doll button in play: it uses the doll bomb as the button always
// does (only from a hiding place) and, when the bomb has left the hand, sets
// it off. With a walking doll in the scene (the players manager's `baby`) the
// player's control goes to the doll: it sets out from where the player hides,
// facing his view, walks on by itself and turns with the view, while the HUD
// counts down to the blast that knocks the Grell down; 1.5 s after the blast
// the player has control again. Without one, the count-down alone runs.
class KRV_DollBombLauncher : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_DollBombLauncher"; }
  bool wantsFrameCalls() const override { return false; }

  /// Bound to the doll button in place of the plain use of the doll.
  void UseDoll();
};

}  // namespace game
