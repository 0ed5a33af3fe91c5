#pragma once

namespace game {

// The shotgun, fired by the HUD's shoot button and key.
class GunLink {
 public:
  virtual ~GunLink() = default;
  virtual void FireGun() = 0;
};

}  // namespace game
