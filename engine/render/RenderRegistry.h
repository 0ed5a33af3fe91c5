#pragma once

#include <vector>

#include "engine/core/WorldService.h"

namespace engine {

class Camera;
class FogEffect;
class Light;
class MeshRenderer;
class World;

// The render components that are active and enabled right now, kept up to
// date by their OnEnable/OnDisable, so the renderer never walks every object.
// Pure data: exists in headless worlds too.
class RenderRegistry : public WorldService {
 public:
  explicit RenderRegistry(World& world) : world_(world) {}

  World& world() const { return world_; }
  /// In the order they were enabled.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  /// Unordered (removal swaps the last one in).
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<FogEffect*>& fogEffects() const { return fogEffects_; }
  /// Bumped whenever a renderer joins or leaves, so cached batches know to rebuild.
  unsigned long renderersVersion() const { return renderersVersion_; }

  void add(Camera& c);
  void remove(Camera& c);
  void add(Light& l);
  void remove(Light& l);
  void add(MeshRenderer& r);
  void remove(MeshRenderer& r);
  void add(FogEffect& f);
  void remove(FogEffect& f);

 private:
  World& world_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<FogEffect*> fogEffects_;
  unsigned long renderersVersion_ = 0;
};

}  // namespace engine
