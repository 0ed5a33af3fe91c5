/*
 * Turns an opening's local box into world bounds on each call, and keeps the portal registered
 * while enabled. The open flag affects neither, so closed portals stay registered.
 */
#include "engine/render/OcclusionPortal.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

Bounds OcclusionPortal::worldBounds() const {
  return Bounds::fromCenterSize(center, size).transformed(transform().localToWorldMatrix());
}

void OcclusionPortal::OnEnable() { world().service<RenderRegistry>().add(*this); }

void OcclusionPortal::OnDisable() {
  if (auto* registry = world().findService<RenderRegistry>()) registry->remove(*this);
}

}  // namespace engine
