#pragma once

namespace game {

// A shutter that opens whenever a door listing it in `linkedDoors` is touched
// (the linked-shutter behaviour implements it on its object).
class PersianaLink {
 public:
  virtual ~PersianaLink() = default;
  /// Opens the shutter once; later calls do nothing.
  virtual void OpenPersiana() = 0;
};

}  // namespace game
