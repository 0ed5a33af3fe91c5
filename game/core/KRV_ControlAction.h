#pragma once

namespace game {

// What a key or a controller button can be bound to: the HUD's actions,
// the pause screen, the four walking directions, the doll bomb and the hint.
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
  Doll,
  Hint,
};

inline constexpr int kControlActionCount = 12;

}  // namespace game
