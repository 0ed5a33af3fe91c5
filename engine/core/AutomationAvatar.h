#pragma once

#include <string>

#include "engine/core/MathTypes.h"
#include "engine/core/WorldService.h"

namespace engine {

class World;

// The body a script drives ("teleport", "look_at", "walk_to"). The game's
// player registers itself; the automation host only sees this interface.
class AutomationAvatar {
 public:
  virtual ~AutomationAvatar() = default;
  virtual bool teleportTo(const Vec3& feetPosition, std::string& reason) = 0;
  /// Turns the view (through the look controller's own state) toward a point.
  virtual bool lookToward(const Vec3& point, std::string& reason) = 0;
  virtual Vec3 feetPosition() const = 0;
};

class AutomationAvatars : public WorldService {
 public:
  explicit AutomationAvatars(World&) {}
  void set(AutomationAvatar* avatar) { avatar_ = avatar; }
  /// Clears only if `avatar` is the current one, so a late OnDestroy cannot drop a newer player.
  void clear(AutomationAvatar* avatar) {
    if (avatar_ == avatar) avatar_ = nullptr;
  }
  AutomationAvatar* get() const { return avatar_; }

 private:
  AutomationAvatar* avatar_ = nullptr;
};

}  // namespace engine
