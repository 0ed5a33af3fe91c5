#pragma once

namespace game {

// The strong-box key that hangs on the Grell until it is knocked down (the
// key implements it on its object).
class GrellKeyLink {
 public:
  virtual ~GrellKeyLink() = default;
  /// The key still hangs on the Grell.
  virtual bool hasGrell() const = 0;
  /// Detaches it from the Grell, lets it fall and makes it interactable.
  virtual void DropFromGrell() = 0;
  /// The key no longer hangs on the Grell.
  virtual void KeyReleased() = 0;
};

}  // namespace game
