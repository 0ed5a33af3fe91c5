/*
 * Start stores the light's own intensity as the base, and Update then sets the light to that base
 * plus a random lift every frame.
 */
#include "game/extras/KRV_TorchFlicker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"

namespace game {

void KRV_TorchFlicker::Start() {
  if (!torchLight) torchLight = gameObject().GetComponent<engine::Light>();
  if (torchLight) baseIntensity = torchLight->intensity;
}

void KRV_TorchFlicker::Update() {
  // Computed from the stored base, not the current intensity, so lifts never add up: a base of 1
  // gives 8 to 9.
  if (torchLight) torchLight->intensity = baseIntensity + world().random().range(kMinLift, kMaxLift);
}

}  // namespace game
