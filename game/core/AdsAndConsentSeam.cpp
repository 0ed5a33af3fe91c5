#include "game/core/AdsAndConsentSeam.h"

namespace game {

AdsAndConsentSeam* AdsAndConsentSeam::instance = nullptr;

}  // namespace game
