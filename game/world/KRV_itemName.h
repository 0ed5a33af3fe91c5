#pragma once

#include <cstdint>

namespace game {

// Item kinds that the item distribution deals into containers. There is no 0:
// an unset kind never matches a container's list.
enum class KRV_itemName : std::int32_t {
  CABLE = 1,
  LOCKER_CODE = 2,
  GOAT_HEAD = 3,
  MANTA = 4,
  CROWBAR = 5,
  SCISSORS = 6,
  BIBLE = 7,
  DOLL = 8,
  CRANK = 9,
  OIL_BOTTLE = 10,
  New_key = 11,
  padlock_key = 12,
  Woodenbox_key = 13,
  match_box = 14,
  candle = 15,
};

}  // namespace game
