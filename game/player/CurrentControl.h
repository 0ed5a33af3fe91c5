#pragma once

namespace game {

// How the player steers: mouse and keyboard, or the on-screen controls.
enum class CurrentControl : int {
  Ispc = 0,
  Ismobile = 1,
};

}  // namespace game
