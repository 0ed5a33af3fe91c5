#pragma once

#include <cstdint>

namespace game {

// Areas of the school, as the area registry and the Grell name them.
enum class KRV_PositionPlace : std::int32_t {
  START_ROOM = 0,
  MAIN_ENTRANCE_ROOM = 1,
  STAIRS_ZONE_FLOOR1 = 2,
  STAIRS_ZONE_FLOOR2 = 3,
  HEADS_ROOM = 4,
  SKELETON_ZONE = 5,
  GYM = 6,
  BATHS = 7,
  CLASSROOM1 = 8,
  CLASSROOM2 = 9,
  KITCHEN_BIG = 10,
  KITCHEN_SMALL = 11,
  FLOOR1_PASS1 = 12,
  FLOOR1_PASS2 = 13,
  FLOOR1_PASS3 = 14,
  FLOOR1_PASS4 = 15,
  BATH1 = 16,
  BATH2 = 17,
  BATH3 = 18,
  SWITCH_ZONE = 19,
  HOLE_ROOM = 20,
  CLASSROOM3 = 21,
  GRELL_ROOM1 = 22,
  GRELLS_ROOMS_PASILLO = 23,
  RITUAL_ROOM = 24,
  START_ROOM_PASILLO = 25,
};

}  // namespace game
