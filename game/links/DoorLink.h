#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace game {

class KRV_TouchableElement;

// What the player side needs of a door (the start-room door, a wardrobe's
// door, a double door under the action button). Doors implement it; the
// player's fields keep doors as touchables and look this interface up on them.
class DoorLink {
 public:
  virtual ~DoorLink() = default;

  /// State OPENED or OPENING.
  virtual bool isOpenedOrOpening() const = 0;
  /// State CLOSED or CLOSING.
  virtual bool isClosedOrClosing() const = 0;
  /// `startingState` = CLOSED.
  virtual void SetStartingStateClosed() = 0;
  /// The door has run its own initialisation.
  virtual bool isInitialised() const = 0;
  /// Back to its starting state.
  virtual void Reset() = 0;
  /// The leaves the action button touches before this door: its `multipleDoors`, when this is a
  /// plain door (not one of the door subclasses); empty otherwise.
  virtual std::vector<KRV_TouchableElement*> doorsTouchedBefore() const { return {}; }
  /// The first of the Grell's open positions; false when it has none.
  virtual bool firstEnemyOpenPosition(engine::Vec3& out) const = 0;
};

}  // namespace game
