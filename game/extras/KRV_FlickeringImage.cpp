/*
 * Start remembers the image's colour and launches an endless routine that redraws it at a random
 * alpha, then waits a random time.
 */
#include "game/extras/KRV_FlickeringImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/extras/FlickerStep.h"

namespace game {

void KRV_FlickeringImage::Start() {
  if (!targetImage) targetImage = gameObject().GetComponent<engine::Image>();
  if (!targetImage) return;
  // Must be read before the routine's first step overwrites the colour; each step keeps this red,
  // green and blue and replaces only the alpha.
  originalColor = targetImage->color;
  StartRoutine("Flicker", flickerRoutine());
}

engine::Routine KRV_FlickeringImage::flickerRoutine() {
  for (;;) {
    if (targetImage) flickerImage(*targetImage, originalColor, minAlpha, maxAlpha, world().random());
    co_await engine::WaitForSeconds{flickerPause(flickerSpeed, world().random())};
  }
}

}  // namespace game
