#include "engine/render/RenderRegistry.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
template <class T>
void addOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
}  // namespace

void RenderRegistry::add(Camera& c) { addOnce(cameras_, c); }
void RenderRegistry::remove(Camera& c) { std::erase(cameras_, &c); }
void RenderRegistry::add(Light& l) { addOnce(lights_, l); }
void RenderRegistry::remove(Light& l) { std::erase(lights_, &l); }
void RenderRegistry::add(FogEffect& f) { addOnce(fogEffects_, f); }
void RenderRegistry::remove(FogEffect& f) { std::erase(fogEffects_, &f); }

void RenderRegistry::add(MeshRenderer& r) {
  if (r.registryIndex_ >= 0) return;
  r.registryIndex_ = static_cast<int>(renderers_.size());
  renderers_.push_back(&r);
  ++renderersVersion_;
}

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
