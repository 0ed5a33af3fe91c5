#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MathTypes.h"

namespace engine {

class ComponentType;
struct FieldInfo;

// One object as a scene file describes it, prefabs already expanded and
// overrides applied. Every value remembers the file it was written in, for
// error messages, and the prefab instance it belongs to, which bounds where
// its references may point.
struct SceneObjectDesc {
  struct Field {
    std::string name;
    nlohmann::json value;
    std::string file;
    /// Root of the prefab instance the value was written in; null when written in the scene file.
    const SceneObjectDesc* scope = nullptr;
    const FieldInfo* info = nullptr;  // set by validation
  };
  struct ComponentEntry {
    std::string type;
    std::string file;
    std::vector<Field> fields;
    const ComponentType* info = nullptr;  // set by validation
  };

  std::string name;
  std::string file;
  const SceneObjectDesc* scope = nullptr;
  /// The prefab this object is an instance root of, else empty.
  std::string prefab;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0, 0, 0};
  Vec3 rotation{0, 0, 0};  // Euler degrees
  Vec3 scale{1, 1, 1};
  std::vector<ComponentEntry> components;
  std::vector<std::unique_ptr<SceneObjectDesc>> children;
  SceneObjectDesc* parent = nullptr;

  std::string path() const {
    return parent ? parent->path() + "/" + name : name;
  }
};

}  // namespace engine
