/*
 * Holds the lists of enabled render components and bumps the version counters that tell readers
 * when renderers, rooms or portals have changed. A mesh renderer stores its own slot index, so
 * joining and leaving need no search; the other kinds rely on InOrder.
 */
#include "engine/render/RenderRegistry.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"

namespace engine {

void RenderRegistry::add(Camera& c) { cameras_.add(c); }
void RenderRegistry::remove(Camera& c) { cameras_.remove(c); }
void RenderRegistry::add(Light& l) { lights_.add(l); }
void RenderRegistry::remove(Light& l) { lights_.remove(l); }
void RenderRegistry::add(FogEffect& f) { fogEffects_.add(f); }
void RenderRegistry::remove(FogEffect& f) { fogEffects_.remove(f); }

void RenderRegistry::add(OcclusionArea& a) {
  areas_.add(a);
  ++occlusionVersion_;
}

void RenderRegistry::remove(OcclusionArea& a) {
  areas_.remove(a);
  ++occlusionVersion_;
}

void RenderRegistry::add(OcclusionPortal& p) {
  portals_.add(p);
  ++occlusionVersion_;
}

void RenderRegistry::remove(OcclusionPortal& p) {
  portals_.remove(p);
  ++occlusionVersion_;
}

void RenderRegistry::add(MeshRenderer& r) {
  if (r.registryIndex_ >= 0) return;
  r.registryIndex_ = static_cast<int>(renderers_.size());
  renderers_.push_back(&r);
  ++renderersVersion_;
}

// The last entry fills the gap: removing slot 1 of 4 moves slot 3 there. An unlisted renderer is
// ignored. Resetting r's index comes after writing last's, because both may be the same renderer.
void RenderRegistry::remove(MeshRenderer& r) {
  const int i = r.registryIndex_;
  if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[static_cast<std::size_t>(i)] != &r) return;
  MeshRenderer* last = renderers_.back();
  renderers_[static_cast<std::size_t>(i)] = last;
  last->registryIndex_ = i;
  renderers_.pop_back();
  r.registryIndex_ = -1;
  ++renderersVersion_;
}

}  // namespace engine
