#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MathTypes.h"
#include "engine/scene/TagsAndLayers.h"

namespace engine {

class ComponentRegistry;
class GameObject;
class Transform;
class World;
struct SceneDocument;

// The game's scenes and prefabs as files: the build table from
// scenes/index.json, tags and layer names from scenes/tags_and_layers.json,
// scene loading for the World, and prefab instances at run time. A file is
// read, checked whole and only then created; files read once are kept
// (parsed and validated) for the next load, so the registry must outlive the
// library and stay as it is once scenes have been read.
class SceneLibrary {
 public:
  struct Folders {
    std::filesystem::path scenes;
    std::filesystem::path prefabs;
  };
  struct SpawnOptions {
    Transform* parent = nullptr;
    /// Replaces the prefab root's name when not empty.
    std::string name;
    /// World pose after parenting; the prefab's own pose when not given.
    std::optional<Vec3> position;
    std::optional<Vec3> eulerAngles;
    /// {name: value} for the prefab's parameters.
    nlohmann::json parameters;
    /// {"path in the prefab": {changes}}, as a scene file writes them; references are relative.
    nlohmann::json overrides;
  };

  /// <content>/scenes and <content>/prefabs.
  static Folders contentFolders(const std::filesystem::path& contentDir);

  SceneLibrary(const ComponentRegistry& registry, Folders folders);
  ~SceneLibrary();
  SceneLibrary(const SceneLibrary&) = delete;
  SceneLibrary& operator=(const SceneLibrary&) = delete;

  /// Reads the build table and the tags and layers. False with the reason in `error`.
  bool loadIndex(std::string* error = nullptr);
  /// Becomes the world's scene loader and sets its build table; must outlive the world's use of it.
  void install(World& world);

  const std::vector<std::string>& buildTable() const { return buildTable_; }
  /// The file of a scene of the build table or of the named extra scenes.
  std::optional<std::filesystem::path> sceneFile(const std::string& sceneName) const;
  const TagsAndLayers& tagsAndLayers() const { return tags_; }
  const Folders& folders() const { return folders_; }

  /// The scene loader: reads, checks and creates the named scene. Nothing is created on failure.
  bool loadScene(World& world, const std::string& sceneName, std::string& error);
  /// Loads a scene file into the world as it is (additively, without a scene switch).
  bool loadFile(World& world, const std::filesystem::path& file, std::string& error,
                std::vector<GameObject*>* roots = nullptr);
  /// Reads and checks a scene file without creating anything.
  bool validateFile(const std::filesystem::path& file, std::string& error);
  /// A prefab instance in the active scene (Awake before any Start, as for a scene); null with
  /// the problems in `error` when the prefab is unknown or its options do not fit.
  GameObject* Instantiate(World& world, const std::string& prefab, const SpawnOptions& options,
                          std::string* error = nullptr);
  GameObject* Instantiate(World& world, const std::string& prefab, std::string* error = nullptr);

  /// Forgets the files read so far (after content changed on disk).
  void clearCache();
  /// Whether the files read for a scene stay cached once it is created. Off,
  /// a game holds no scene or prefab data beside the objects made from them,
  /// and reading a scene again (a new run) parses its files again.
  void setKeepFilesAfterLoad(bool keep) { keepFilesAfterLoad_ = keep; }

 private:
  std::shared_ptr<const nlohmann::json> findPrefab(const std::string& name, std::string& file, std::string& why);
  std::shared_ptr<const nlohmann::json> readJson(const std::filesystem::path& file, std::string& error);
  std::shared_ptr<const SceneDocument> sceneDocument(const std::filesystem::path& file, std::string& error);
  std::shared_ptr<const SceneDocument> instanceDocument(const nlohmann::json& instance, const std::string& label,
                                                        std::string& error);
  std::string displayName(const std::filesystem::path& file) const;

  const ComponentRegistry& registry_;
  Folders folders_;
  TagsAndLayers tags_;
  std::vector<std::string> buildTable_;
  std::map<std::string, std::filesystem::path> sceneFiles_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>> jsonCache_;
  std::map<std::string, std::shared_ptr<const SceneDocument>> documentCache_;
  bool keepFilesAfterLoad_ = true;
};

}  // namespace engine
