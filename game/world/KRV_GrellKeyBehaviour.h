#pragma once

#include "game/world/GrellKeyLinkAdapter.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

// The key the Grell carries until it is knocked down; it cannot be taken while it hangs on the Grell.
class KRV_GrellKeyBehaviour : public KRV_TakeableObject, public GrellKeyLinkAdapter {
 public:
  const char* typeName() const override { return "KRV_GrellKeyBehaviour"; }

  void Touched(bool byPlayer, bool trapPlayer) override;
  /// The Grell has let go of it.
  void KeyReleased() override;
  /// Off the Grell: detached, falling, selectable.
  void DropFromGrell() override;

  /// The player has picked it up at least once.
  bool taken = false;
  /// The key still hangs on the Grell.
  bool hasGrell = true;

 protected:
  bool stillOnGrell() const override { return hasGrell; }
};

}  // namespace game
