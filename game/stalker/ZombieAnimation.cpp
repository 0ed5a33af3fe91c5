/*
 * Turns an animation value into its enumerator's name, as a string literal that callers need not
 * free.
 */
#include "game/stalker/ZombieAnimation.h"

namespace game {

const char* zombieAnimationName(ZombieAnimation animation) {
  switch (animation) {
    case ZombieAnimation::NONE: return "NONE";
    case ZombieAnimation::IDLE: return "IDLE";
    case ZombieAnimation::RUN: return "RUN";
    case ZombieAnimation::WALK: return "WALK";
    case ZombieAnimation::ATTACK: return "ATTACK";
    case ZombieAnimation::CRAWL: return "CRAWL";
    case ZombieAnimation::OPENING: return "OPENING";
    case ZombieAnimation::LOOKING: return "LOOKING";
  }
  // Reached only by values outside the enumeration, such as 12.
  return "NONE";
}

}  // namespace game
