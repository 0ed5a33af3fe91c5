#pragma once

#include <cstdint>

namespace game {

// The animation family the Grell's body is playing; CRAWL means the body is low.
enum class ZombieAnimation : std::int32_t {
  NONE = 0,
  IDLE = 1,
  RUN = 2,
  WALK = 3,
  ATTACK = 4,  ///< never assigned; the neck controller still tests for it
  CRAWL = 5,
  OPENING = 6,
  LOOKING = 7,  ///< never assigned
};

const char* zombieAnimationName(ZombieAnimation animation);

}  // namespace game
