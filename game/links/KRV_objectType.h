#pragma once

#include <cstdint>

namespace game {

// Kind of an openable object; also the kind of the last noise the Grell heard.
enum class KRV_objectType : std::int32_t {
  LOCKER = 0,
  DOOR = 1,
  DRAWER = 2,
  TRAP_DOOR = 3,
  PERSIANA = 4,        ///< roller shutter
  PALANCA = 5,         ///< lever
  TAKEABLE = 6,
  WINDOW = 7,
  PERSIANA_SMALL = 8,
  PUERTA_HORNO = 9,    ///< oven door
};

}  // namespace game
