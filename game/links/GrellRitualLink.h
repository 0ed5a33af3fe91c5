#pragma once

namespace game {

// The ritual's progress as the Grell reads it (the skeleton of the ritual
// room implements it and publishes itself while it lives).
class GrellRitualLink {
 public:
  virtual ~GrellRitualLink() = default;

  /// The scene's ritual, or null.
  static GrellRitualLink* instance;

  /// Ritual pieces placed so far.
  virtual int placedItems() const = 0;
  /// Every ritual piece is placed.
  virtual bool CanPray() const = 0;
};

}  // namespace game
