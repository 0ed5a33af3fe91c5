#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/ReferenceContext.h"
#include "engine/scene/SceneObjectDesc.h"

namespace engine {

class Component;
class ComponentRegistry;
class GameObject;

// References by path among the objects a scene file describes. Validation
// checks them against the description; after creation the same lookup maps
// to the created objects, so what was checked is what gets set. A path that
// repeats a name among siblings is ambiguous and refused, and a value written
// in a prefab may only point inside its own instance, by relative path.
class DescReferenceContext : public ReferenceContext {
 public:
  struct Created {
    std::unordered_map<const SceneObjectDesc*, GameObject*> objects;
    std::unordered_map<const SceneObjectDesc::ComponentEntry*, Component*> components;
  };

  DescReferenceContext(const ComponentRegistry& registry, const std::vector<std::unique_ptr<SceneObjectDesc>>& roots,
                       const SceneObjectDesc& holder, const SceneObjectDesc* scope, const Created* created = nullptr)
      : registry_(registry), roots_(roots), holder_(holder), scope_(scope), created_(created) {}

  bool check(const Query& query, std::string& why) override;
  Object* resolve(const Query& query) override;

 private:
  const SceneObjectDesc* findObject(const std::string& path, std::string& why) const;
  const SceneObjectDesc::ComponentEntry* findComponent(const SceneObjectDesc& object, const Query& query,
                                                       std::string& why) const;

  const ComponentRegistry& registry_;
  const std::vector<std::unique_ptr<SceneObjectDesc>>& roots_;
  const SceneObjectDesc& holder_;
  const SceneObjectDesc* scope_;
  const Created* created_;
};

}  // namespace engine
