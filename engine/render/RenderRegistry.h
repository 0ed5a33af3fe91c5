#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/WorldService.h"

namespace engine {

class Camera;
class FogEffect;
class Light;
class MeshRenderer;
class OcclusionArea;
class OcclusionPortal;
class World;

// The render components that are active and enabled right now, kept up to
// date by their OnEnable/OnDisable, so the renderer never walks every object.
// Pure data: exists in headless worlds too.
class RenderRegistry : public WorldService {
 public:
  explicit RenderRegistry(World& world) : world_(world) {}

  World& world() const { return world_; }
  /// In the order they were enabled.
  const std::vector<Camera*>& cameras() const { return cameras_.items(); }
  const std::vector<Light*>& lights() const { return lights_.items(); }
  /// Unordered (removal swaps the last one in).
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<FogEffect*>& fogEffects() const { return fogEffects_.items(); }
  /// Bumped whenever a renderer joins or leaves, so cached batches know to rebuild.
  unsigned long renderersVersion() const { return renderersVersion_; }
  const std::vector<OcclusionArea*>& areas() const { return areas_.items(); }
  const std::vector<OcclusionPortal*>& portals() const { return portals_.items(); }
  /// Bumped whenever a room or a portal joins or leaves.
  unsigned long occlusionVersion() const { return occlusionVersion_; }

  void add(Camera& c);
  void remove(Camera& c);
  void add(Light& l);
  void remove(Light& l);
  void add(MeshRenderer& r);
  void remove(MeshRenderer& r);
  void add(FogEffect& f);
  void remove(FogEffect& f);
  void add(OcclusionArea& a);
  void remove(OcclusionArea& a);
  void add(OcclusionPortal& p);
  void remove(OcclusionPortal& p);

 private:
  // Kept in enabling order with constant-time joins and leaves: a scene of
  // thousands of lights must not cost a walk of the list per light. A leave
  // leaves a hole, closed the next time the list is read.
  template <class T>
  class InOrder {
   public:
    void add(T& item) {
      if (index_.emplace(&item, items_.size()).second) items_.push_back(&item);
    }
    void remove(T& item) {
      auto it = index_.find(&item);
      if (it == index_.end()) return;
      items_[it->second] = nullptr;
      index_.erase(it);
      holes_ = true;
    }
    const std::vector<T*>& items() const {
      if (holes_) {
        std::size_t out = 0;
        for (T* item : items_) {
          if (!item) continue;
          index_[item] = out;
          items_[out++] = item;
        }
        items_.resize(out);
        holes_ = false;
      }
      return items_;
    }

   private:
    mutable std::vector<T*> items_;
    mutable std::unordered_map<T*, std::size_t> index_;
    mutable bool holes_ = false;
  };

  World& world_;
  InOrder<Camera> cameras_;
  InOrder<Light> lights_;
  std::vector<MeshRenderer*> renderers_;
  InOrder<FogEffect> fogEffects_;
  InOrder<OcclusionArea> areas_;
  InOrder<OcclusionPortal> portals_;
  unsigned long renderersVersion_ = 0;
  unsigned long occlusionVersion_ = 0;
};

}  // namespace engine
