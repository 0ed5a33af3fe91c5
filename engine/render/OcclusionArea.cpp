/*
 * Turns a room's local box into world bounds, computed afresh on every call, and keeps the room in
 * the RenderRegistry while it is enabled.
 */
#include "engine/render/OcclusionArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

Bounds OcclusionArea::worldBounds() const {
  return Bounds::fromCenterSize(center, size).transformed(transform().localToWorldMatrix());
}

void OcclusionArea::OnEnable() { world().service<RenderRegistry>().add(*this); }

void OcclusionArea::OnDisable() {
  if (auto* registry = world().findService<RenderRegistry>()) registry->remove(*this);
}

}  // namespace engine
