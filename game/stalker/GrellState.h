#pragma once

#include <cstdint>

namespace game {

// What the Grell is doing. The HUD, the player's tension logic, doors and the
// trap door read it; only KRV_ZombieBehaviour writes it.
enum class GrellState : std::int32_t {
  NONE = 0,  ///< frozen, or posed for the game-over ritual
  IDLE = 1,
  LOOKING_AROUND = 2,
  SEEN_PLAYER = 3,
  FOLLOWING_PLAYER = 4,
  GO_TO_DOOR = 5,
  GO_TO_HIDE = 6,
  GO_TO_PRAY = 7,
  PRAYING = 8,
  OPEN_DOOR = 9,
  OPENING_DOOR = 10,
  FOLLOWING_LAST_SEEN_POSITION = 11,
  FOLLOWING_LAST_HEARD_POSITION = 12,
  RANDOM_WAY = 13,
  ATTACK = 14,
  HEAR_NOISE = 15,
  DEAD = 16,
  LOOKING_DOLL = 17,  ///< kept for the scene data; never entered
};

/// The value's name as the scene files and the automation log write it.
const char* grellStateName(GrellState state);

}  // namespace game
