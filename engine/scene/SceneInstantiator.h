#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class ComponentRegistry;
class GameObject;
class TagsAndLayers;
class Transform;
class World;
struct SceneDocument;

// Creates the objects of a validated document inside one load batch, so that
// Awake runs for all of them before any Start: objects and components first,
// plain field values as each component is added, references once every
// object exists, active flags last. Should a constructor or setter throw,
// everything created so far is removed and the error returned.
class SceneInstantiator {
 public:
  SceneInstantiator(const ComponentRegistry& registry, const TagsAndLayers& tagsAndLayers)
      : registry_(registry), tags_(tagsAndLayers) {}

  /// `beforeAwake` sees the created roots while the batch is still open.
  bool instantiate(World& world, const SceneDocument& document, Transform* parent, std::vector<GameObject*>& roots,
                   std::string& error,
                   const std::function<void(const std::vector<GameObject*>&)>& beforeAwake = nullptr) const;

 private:
  const ComponentRegistry& registry_;
  const TagsAndLayers& tags_;
};

}  // namespace engine
