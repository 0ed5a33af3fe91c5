#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneDocument.h"

namespace engine {

class SceneIssues;
class TagsAndLayers;

// Turns the JSON of a scene file into object descriptions: hierarchy, names,
// tags, layers, active flags, transforms and component entries, with every
// prefab instance expanded (parameters substituted, overrides applied). It
// checks the file's structure; component types, fields and references are
// checked by SceneValidator once the whole tree is known.
class SceneReader {
 public:
  /// A prefab by name: its parsed file, and the file's path for messages; null with `why` when unknown.
  using PrefabSource =
      std::function<std::shared_ptr<const nlohmann::json>(const std::string& name, std::string& file, std::string& why)>;

  SceneReader(const TagsAndLayers& tagsAndLayers, PrefabSource prefabs, SceneIssues& issues)
      : tags_(tagsAndLayers), prefabs_(std::move(prefabs)), issues_(issues) {}

  void readScene(const nlohmann::json& json, const std::string& file, SceneDocument& out);
  /// A lone prefab instance ({"prefab": name, ...overrides}) as the document's only root.
  void readInstance(const nlohmann::json& instance, const std::string& file, SceneDocument& out);

 private:
  std::unique_ptr<SceneObjectDesc> readObject(const nlohmann::json& j, const std::string& file,
                                              const SceneObjectDesc* scope, SceneObjectDesc* parent,
                                              const std::string& label);
  std::unique_ptr<SceneObjectDesc> readPrefabInstance(const nlohmann::json& j, const std::string& file,
                                                      const SceneObjectDesc* scope, SceneObjectDesc* parent,
                                                      const std::string& label);
  void readBody(const nlohmann::json& j, SceneObjectDesc& desc, const std::string& file, const SceneObjectDesc* scope);
  void readSettings(const nlohmann::json& j, SceneObjectDesc& desc, const std::string& file);
  void readTransform(const nlohmann::json& j, SceneObjectDesc& desc, const std::string& file);
  void readComponents(const nlohmann::json& list, SceneObjectDesc& desc, const std::string& file,
                      const SceneObjectDesc* scope);
  void readChildren(const nlohmann::json& list, SceneObjectDesc& desc, const std::string& file,
                    const SceneObjectDesc* scope);
  void applyOverride(const nlohmann::json& entry, SceneObjectDesc& target, const std::string& file,
                     const SceneObjectDesc* scope);
  void overrideFields(const nlohmann::json& map, SceneObjectDesc& target, const std::string& file,
                      const SceneObjectDesc* scope);
  SceneObjectDesc* findInInstance(SceneObjectDesc& root, const std::string& path, std::string& why);
  bool readName(const nlohmann::json& value, std::string& out, std::string& why);
  bool checkKeys(const nlohmann::json& j, std::initializer_list<const char*> allowed, const std::string& file,
                 const std::string& object, const std::string& prefix);

  const TagsAndLayers& tags_;
  PrefabSource prefabs_;
  SceneIssues& issues_;
  std::vector<std::string> expanding_;
};

}  // namespace engine
