#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "game/links/KRV_objectType.h"

namespace engine {
class Transform;
}

namespace game {

// What the Grell needs of a door, drawer or locker (KRV_OpenCloseBehaviour
// implements it): its state and kind, its enter points, and the touches the
// Grell gives it. The Grell finds a door by looking this interface up on the
// object its ray hit (or a parent), or on the door touchable of the player's
// hiding place, so it acts on doors whatever class they are.
class GrellDoorLink {
 public:
  // The door's state as an int, numbered like its `openState`.
  static constexpr int kOpened = 0;
  static constexpr int kClosed = 1;
  static constexpr int kClosing = 2;
  static constexpr int kOpening = 3;
  static constexpr int kClosingAutomatic = 4;
  static constexpr int kClosedByKey = 5;
  static constexpr int kClosedByMachineCode = 6;

  virtual ~GrellDoorLink() = default;

  virtual int doorState() const = 0;
  virtual KRV_objectType doorType() const = 0;
  /// The moving part (`trans`).
  virtual engine::Transform* movingPart() const = 0;
  /// The other leaves of a multi-leaf door (`multipleDoors`).
  virtual std::vector<GrellDoorLink*> otherLeaves() const = 0;
  /// The nearer (straight line) of its enter points, or its only one; null when it has none.
  virtual engine::Transform* GetNearestEnterPosition(const engine::Vec3& pos) const = 0;
  /// The other enter point when the door has exactly two; otherwise null.
  virtual engine::Transform* GetOppositePosition(const engine::Transform* enter) const = 0;
  /// Rattle; called with false it unlocks the door a moment later (except the code door).
  virtual void FlickDoor(bool byPlayer) = 0;
  /// Opens a closed door, closes an open one.
  virtual void Touched(bool byPlayer, bool trapPlayer) = 0;
  /// Where a closing by hand is heard: a random enter point, or just in front of the moving part.
  virtual engine::Vec3 GetNoisePosition() = 0;
  /// Amounts heard when the player closes it by hand are drawn from this range. [Units: m]
  virtual float minHearDistance() const = 0;
  virtual float maxHearDistance() const = 0;
};

}  // namespace game
