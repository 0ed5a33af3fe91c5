#pragma once

#include <cstdint>

namespace game {

// Where a door, drawer, locker, shutter or lever is in its motion, and whether it is locked.
enum class openState : std::int32_t {
  OPENED = 0,
  CLOSED = 1,
  CLOSING = 2,
  OPENING = 3,
  CLOSING_AUTOMATIC = 4,       ///< kept for the scene data; nothing enters it
  CLOSED_BY_KEY = 5,           ///< closed and locked
  CLOSED_BY_MACHINE_CODE = 6,  ///< kept for the scene data; nothing enters it
};

/// The value's name as scene files and the automation log write it.
const char* openStateName(openState state);

}  // namespace game
