#pragma once

namespace game {

class KRV_OpenCloseBehaviour;

// What doors need of the Grell beyond the player side's StalkerLink (which
// says whether a Grell exists and takes its noises): the report of a door the
// player closes by hand, and whether the Grell is after the player, since a
// door it closes then closes in half the time. The Grell's door handler
// publishes itself here while it lives.
class DoorStalkerLink {
 public:
  virtual ~DoorStalkerLink() = default;

  /// The scene's Grell as doors see it, or null.
  static DoorStalkerLink* instance;

  /// The player has started closing `door` by hand.
  virtual void OnUsedDoor(KRV_OpenCloseBehaviour& door) = 0;
  /// The Grell's target is the player.
  virtual bool targetIsPlayer() const = 0;
};

}  // namespace game
