#pragma once

namespace engine {
class Transform;
}

namespace game {

// The start room's trap door as the Grell's room search sees it (the trap
// door implements it on its object).
class GrellTrapDoorLink {
 public:
  virtual ~GrellTrapDoorLink() = default;
  /// The trap door has been opened.
  virtual bool used() const = 0;
  /// Its moving part (`trans`), where the Grell goes instead of the room.
  virtual engine::Transform* movingPart() const = 0;
};

}  // namespace game
