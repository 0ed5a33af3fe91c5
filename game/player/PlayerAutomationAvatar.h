#pragma once

#include <string>

#include "engine/core/AutomationAvatar.h"

namespace game {

class KRV_MyController;

// The player as automation scripts drive it: "teleport" puts the feet at a
// point, "look_at" turns the view there through the look controller.
class PlayerAutomationAvatar : public engine::AutomationAvatar {
 public:
  explicit PlayerAutomationAvatar(KRV_MyController& player) : player_(player) {}

  bool teleportTo(const engine::Vec3& feetPosition, std::string& reason) override;
  bool lookToward(const engine::Vec3& point, std::string& reason) override;
  engine::Vec3 feetPosition() const override;

 private:
  KRV_MyController& player_;
};

}  // namespace game
