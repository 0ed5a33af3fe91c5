#pragma once

namespace game {

// What a key or a controller button can be bound to: the HUD's actions,
// the pause screen and the four walking directions.
enum class KRV_ControlAction : int {
  Act = 0,
  Drop,
  Crouch,
  Hide,
  Shoot,
  Pause,
  Forward,
  Back,
  Left,
  Right,
};

inline constexpr int kControlActionCount = 10;

}  // namespace game
