/*
 * Keeps a light listed in its world's RenderRegistry while it is enabled, and names light types.
 * OnDisable looks the registry up with findService and skips removal when there is none.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

const char* lightTypeName(LightType type) {
  switch (type) {
    case LightType::Spot: return "Spot";
    case LightType::Directional: return "Directional";
    case LightType::Point: return "Point";
  }
  return "Point";
}

void Light::OnEnable() { world().service<RenderRegistry>().add(*this); }

void Light::OnDisable() {
  if (auto* registry = world().findService<RenderRegistry>()) registry->remove(*this);
}

}  // namespace engine
