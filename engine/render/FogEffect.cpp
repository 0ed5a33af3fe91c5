/*
 * Puts a fog component in the world's RenderRegistry while it is enabled, and turns a fog mode
 * into its name.
 */
#include "engine/render/FogEffect.h"

#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

const char* fogModeName(FogMode mode) {
  switch (mode) {
    case FogMode::Linear: return "Linear";
    case FogMode::Exponential: return "Exponential";
    case FogMode::ExponentialSquared: return "ExponentialSquared";
  }
  return "Exponential";
}

void FogEffect::OnEnable() { world().service<RenderRegistry>().add(*this); }

void FogEffect::OnDisable() {
  // Unlike enabling, this copes with a world without the registry.
  if (auto* registry = world().findService<RenderRegistry>()) registry->remove(*this);
}

}  // namespace engine
