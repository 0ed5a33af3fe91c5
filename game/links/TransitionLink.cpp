/*
 * Defines the shared transition pointer, null until something publishes itself there.
 */
#include "game/links/TransitionLink.h"

namespace game {

TransitionLink* TransitionLink::instance = nullptr;

}  // namespace game
