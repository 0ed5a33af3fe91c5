#pragma once

#include <string>

namespace game {

// The code pad whose code the prayer note reveals (the room code pad implements it on its object).
class GrellCodeLink {
 public:
  virtual ~GrellCodeLink() = default;
  /// Replaces the code that opens the pad's door.
  virtual void setCurrentCode(const std::string& code) = 0;
};

}  // namespace game
