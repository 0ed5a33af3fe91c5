#pragma once

#include "engine/scene/ReferenceContext.h"

namespace engine {

class ComponentRegistry;
class GameObject;
class World;

// References by path among the live objects of a world, for `set` and for
// run-time overrides: absolute from a root object (active or not), or
// relative to `holder`. Where names repeat, the first match wins.
class WorldReferenceContext : public ReferenceContext {
 public:
  WorldReferenceContext(const World& world, const ComponentRegistry& registry, GameObject* holder)
      : world_(world), registry_(registry), holder_(holder) {}

  bool check(const Query& query, std::string& why) override;
  Object* resolve(const Query& query) override;

 private:
  GameObject* findObject(const std::string& path, std::string& why) const;

  const World& world_;
  const ComponentRegistry& registry_;
  GameObject* holder_;
};

}  // namespace engine
