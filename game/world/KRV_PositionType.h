#pragma once

#include <cstdint>

namespace game {

enum class KRV_PositionType : std::int32_t {
  COMUN = 0,      ///< common zone
  LOOK_ROOM = 1,  ///< a room the Grell looks into
  ACTION = 2,
};

}  // namespace game
