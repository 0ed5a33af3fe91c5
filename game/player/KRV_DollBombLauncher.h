#pragma once

#include "engine/core/Component.h"

namespace game {

// The HUD's doll button in play: it uses the doll bomb as the button always
// does (only from a hiding place) and, when the bomb has left the hand, sets
// it off: the HUD's count-down runs, and its end knocks the Grell down.
class KRV_DollBombLauncher : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_DollBombLauncher"; }
  bool wantsFrameCalls() const override { return false; }

  /// Bound to the doll button in place of the plain use of the doll.
  void UseDoll();
};

}  // namespace game
