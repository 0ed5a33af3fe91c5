#pragma once

#include <cstdint>

namespace game {

// What the Grell is heading for.
enum class GrellTarget : std::int32_t {
  NONE = 0,
  PLAYER = 1,
  RANDOM = 2,
  DOOR = 3,  ///< never assigned
  ROOM = 4,  ///< never assigned
  NOISE = 5,
  LAST_SEEN_PLAYER_POSITION = 6,
  PRAY = 7,
};

const char* grellTargetName(GrellTarget target);

}  // namespace game
