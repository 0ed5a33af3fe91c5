/*
 * Drives an image's alpha and a light's intensity from one endless routine, so that both change in
 * the same pass and share one pause.
 */
#include "game/extras/KRV_ImageAndLightFlicker.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "game/extras/FlickerStep.h"

namespace game {

void KRV_ImageAndLightFlicker::Start() {
  if (!targetImage) targetImage = gameObject().GetComponent<engine::Image>();
  if (!targetLight) targetLight = gameObject().GetComponent<engine::Light>();
  if (targetImage) originalImageColor = targetImage->color;
  // Started even when neither target was found; the routine then only waits.
  StartRoutine("Flicker", flickerRoutine());
}

engine::Routine KRV_ImageAndLightFlicker::flickerRoutine() {
  for (;;) {
    engine::Random& random = world().random();
    if (targetImage) flickerImage(*targetImage, originalImageColor, minAlpha, maxAlpha, random);
    // The intensity is replaced outright, and the light's own value is not kept anywhere, unlike
    // the image's colour.
    if (targetLight) targetLight->intensity = random.range(minIntensity, maxIntensity);
    // With the default flickerSpeed the pause falls between 0.05 and 0.1 s.
    co_await engine::WaitForSeconds{flickerPause(flickerSpeed, random)};
  }
}

}  // namespace game
