#pragma once

#include <cstdint>

namespace game {

// Named storage places of the school, for scene authoring; no code reads them.
// TOILER_3 and TOILER_6 are the third and sixth toilets, KITCHEN_SELF_1 the
// kitchen shelf: the spellings are the level's own.
enum class KRV_itemPlace : std::int32_t {
  DENTAL_DRAWER1 = 0,
  DENTAL_DRAWER2 = 1,
  DENTAL_DRAWER_3 = 2,
  KITCHEN_DRAWER_1 = 3,
  KITCHEN_DRAWER_2 = 4,
  KITCHEN_DRAWER_3 = 5,
  FRIDGE = 6,
  LOCKER_1 = 7,
  LOCKER_2 = 8,
  LOCKER_3 = 9,
  LOCKER_4 = 10,
  LOCKER_5 = 11,
  LOCKER_6 = 12,
  LOCKER_7 = 13,
  LOCKER_8 = 14,
  LOCKER_9 = 15,
  LOCKER_10 = 16,
  KITCHEN_SELF_1 = 17,
  TOILET_1 = 18,
  TOILET_2 = 19,
  TOILER_3 = 20,
  TOILET_4 = 21,
  TOILET_5 = 22,
  TOILER_6 = 23,
  LAB_BED = 24,
  POTRO = 25,
};

}  // namespace game
