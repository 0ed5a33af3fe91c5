/*
 * Turns scene and prefab files into objects in a World, with a cache at two stages. loadIndex
 * fills the name tables that scene lookups rely on, and install hands loading and checking to the
 * World. File content passes through readJson, SceneReader and SceneValidator to become a
 * SceneDocument, and only a document without issues reaches SceneInstantiator. Parsed JSON and
 * finished documents are cached separately, because documents also depend on the loaded tags and
 * layers.
 */
#include "engine/scene/SceneLibrary.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/JsonDepth.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneInstantiator.h"
#include "engine/scene/SceneIssues.h"
#include "engine/scene/SceneReader.h"
#include "engine/scene/SceneValidator.h"

namespace engine {

namespace {

constexpr const char* kIndexFile = "index.json";
constexpr const char* kTagsAndLayersFile = "tags_and_layers.json";

// Scene and prefab names come from content files and game code; they name
// files below their folder and nothing else.
bool isSafeRelativeName(const std::string& name) {
  // On Windows a backslash separates folders and a colon follows a drive letter, so names with
  // either are refused on every platform.
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos || name.find(':') != std::string::npos) {
    return false;
  }
  std::stringstream parts(name);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  // getline yields no empty part after a final slash, so "rooms/" gets through the loop and has to
  // be refused here.
  return name.back() != '/';
}

}  // namespace

SceneLibrary::Folders SceneLibrary::contentFolders(const std::filesystem::path& contentDir) {
  return {contentDir / "scenes", contentDir / "prefabs"};
}

SceneLibrary::SceneLibrary(const ComponentRegistry& registry, Folders folders)
    : registry_(registry), folders_(std::move(folders)) {}

SceneLibrary::~SceneLibrary() = default;

std::string SceneLibrary::displayName(const std::filesystem::path& file) const {
  // Names are shown relative to the folder that holds the scenes folder, so
  // "content/scenes/a.json" becomes "scenes/a.json". A file outside that folder gives a result
  // starting with ".." and is shown with its path as given.
  const std::filesystem::path relative = file.lexically_relative(folders_.scenes.parent_path());
  return relative.empty() || relative.string().rfind("..", 0) == 0 ? file.string() : relative.string();
}

std::shared_ptr<const nlohmann::json> SceneLibrary::readJson(const std::filesystem::path& file, std::string& error) {
  // The normal form lets different spellings share one entry: "a/../b.json" and "b.json" have the
  // same key.
  const std::string key = file.lexically_normal().string();
  if (auto it = jsonCache_.find(key); it != jsonCache_.end()) return it->second;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = displayName(file) + ": cannot be read";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    // Comments are allowed so that level files can explain themselves.
    auto parsed = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text.str(), nullptr, true, true));
    if (nestedDeeperThan(*parsed)) {
      error = displayName(file) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return nullptr;
    }
    // Reached only by a file that parsed and kept within the depth limit. Failures are not cached,
    // so the next request reads the file again.
    jsonCache_.emplace(key, parsed);
    return parsed;
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // The library's messages start with a tag such as "[json.exception.parse_error.101] ". Cutting
    // it off keeps the readable rest, including the line and column.
    if (const auto bracket = what.find("] "); what.rfind("[json.exception", 0) == 0 && bracket != std::string::npos) {
      what = what.substr(bracket + 2);
    }
    error = displayName(file) + ": malformed JSON: " + what;
    return nullptr;
  } catch (const nlohmann::json::exception& e) {
    // A number beyond a double (1e400) comes as its own error, without a
    // place: the line is found from the number's text.
    std::string what = e.what();
    if (const auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
    std::string where;
    // The number's text stands between the first and the last quote of the message; without such a
    // pair the place is simply left out.
    if (const auto open = what.find('\''), close = what.rfind('\''); open != std::string::npos && close > open + 1) {
      const std::string& all = text.str();
      if (const auto at = all.find(what.substr(open + 1, close - open - 1)); at != std::string::npos) {
        where = " at line " + std::to_string(1 + std::count(all.begin(), all.begin() + static_cast<long>(at), '\n'));
      }
    }
    error = displayName(file) + ": malformed JSON" + where + ": " + what;
    return nullptr;
  }
}

bool SceneLibrary::loadIndex(std::string* error) {
  std::string why;
  auto index = readJson(folders_.scenes / kIndexFile, why);
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  if (!index) return fail(why);
  const std::string indexName = displayName(folders_.scenes / kIndexFile);
  if (!index->is_object() || !index->contains("build") || !(*index)["build"].is_array()) {
    return fail(indexName + ": expected {\"build\": [{\"name\", \"file\"}...], \"named\": [...]}");
  }
  // Everything is gathered in locals and moved into the members at the very end, so a failure
  // leaves the previous tables, tags and documents in place.
  std::vector<std::string> table;
  std::map<std::string, std::filesystem::path> files;
  // Both lists go into the same files map, so a name may appear only once across them. Only
  // entries of the build list also enter the table, in the order of the file.
  auto readEntries = [&](const nlohmann::json& list, bool build) -> bool {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& e = list[i];
      if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
          !e["file"].is_string()) {
        why = indexName + ": entry " + std::to_string(i) + " needs \"name\" and \"file\"";
        return false;
      }
      const std::string name = e["name"].get<std::string>();
      const std::string file = e["file"].get<std::string>();
      if (!isSafeRelativeName(file)) {
        why = indexName + ": scene '" + name + "': file '" + file + "' must be a plain path inside the scenes folder";
        return false;
      }
      if (files.count(name)) {
        why = indexName + ": scene '" + name + "' is listed twice";
        return false;
      }
      files.emplace(name, folders_.scenes / file);
      if (build) table.push_back(name);
    }
    return true;
  };
  if (!readEntries((*index)["build"], true)) return fail(why);
  if (index->contains("named")) {
    if (!(*index)["named"].is_array()) return fail(indexName + ": \"named\" must be a list");
    if (!readEntries((*index)["named"], false)) return fail(why);
  }

  TagsAndLayers tags;
  const std::filesystem::path tagsFile = folders_.scenes / kTagsAndLayersFile;
  std::error_code tagsMissing;
  // The tags file is optional, and without it the default tags apply. The overload with an error
  // code returns false on failure instead of throwing.
  if (std::filesystem::exists(tagsFile, tagsMissing)) {
    auto json = readJson(tagsFile, why);
    if (!json) return fail(why);
    if (!TagsAndLayers::fromJson(*json, tags, why)) return fail(displayName(tagsFile) + ": " + why);
  }
  tags_ = std::move(tags);
  buildTable_ = std::move(table);
  sceneFiles_ = std::move(files);
  // Cached documents were read and validated against the old tags, so they are dropped. Parsed
  // JSON stays, which means an edited index file is seen only after clearCache.
  documentCache_.clear();
  return true;
}

void SceneLibrary::install(World& world) {
  // The world receives the table as it stands now, so loadIndex has to succeed before this call.
  world.setBuildTable(buildTable_);
  world.setSceneLoader([this](World& w, const std::string& name, std::string& error) {
    return loadScene(w, name, error);
  });
  world.setSceneValidator([this](const std::string& name, std::string& error) {
    const auto file = sceneFile(name);
    if (!file) {
      error = "scene '" + name + "' is not listed in the scene table";
      return false;
    }
    // A document that passes is cached, so a later load of the same scene can start from it
    // without reading or checking again.
    return validateFile(*file, error);
  });
}

std::optional<std::filesystem::path> SceneLibrary::sceneFile(const std::string& sceneName) const {
  auto it = sceneFiles_.find(sceneName);
  if (it == sceneFiles_.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<const SceneDocument> SceneLibrary::sceneDocument(const std::filesystem::path& file, std::string& error) {
  // The prefix keeps scene entries apart from the "prefab:" entries that Instantiate puts into the
  // same map.
  const std::string key = "scene:" + file.lexically_normal().string();
  if (auto it = documentCache_.find(key); it != documentCache_.end()) return it->second;
  auto json = readJson(file, error);
  if (!json) return nullptr;

  SceneIssues issues;
  auto prefabs = [this](const std::string& name, std::string& prefabFile, std::string& why) {
    return findPrefab(name, prefabFile, why);
  };
  auto document = std::make_shared<SceneDocument>();
  // This must be the same name that readScene gets, because SceneIssues::text compares it with the
  // file of each issue to decide whether to add the loading note.
  issues.setLoading(displayName(file));
  SceneReader reader(tags_, prefabs, issues);
  reader.readScene(*json, displayName(file), *document);
  // Validation runs even when the reader has already found problems, so one attempt reports the
  // findings of both.
  SceneValidator(registry_, tags_, issues).validate(*document);
  if (!issues.empty()) {
    error = issues.text();
    return nullptr;
  }
  documentCache_.emplace(key, document);
  return document;
}

// Takes the same steps as sceneDocument for a single instance described in memory, with the label
// in place of a file name. It caches nothing itself, because the result depends on the parameters
// and overrides; Instantiate decides what to keep.
std::shared_ptr<const SceneDocument> SceneLibrary::instanceDocument(const nlohmann::json& instance,
                                                                    const std::string& label, std::string& error) {
  SceneIssues issues;
  auto prefabs = [this](const std::string& name, std::string& prefabFile, std::string& why) {
    return findPrefab(name, prefabFile, why);
  };
  auto document = std::make_shared<SceneDocument>();
  issues.setLoading(label);
  SceneReader reader(tags_, prefabs, issues);
  reader.readInstance(instance, label, *document);
  SceneValidator(registry_, tags_, issues).validate(*document);
  if (!issues.empty()) {
    error = issues.text();
    return nullptr;
  }
  return document;
}

std::shared_ptr<const nlohmann::json> SceneLibrary::findPrefab(const std::string& name, std::string& file,
                                                             std::string& why) {
  if (!isSafeRelativeName(name)) {
    why = "'" + name + "' is not a prefab name (a path inside the prefabs folder, without '..')";
    return nullptr;
  }
  // A name may contain folders: "rooms/Door" leads to "rooms/Door.json" below the prefabs folder.
  const std::filesystem::path path = folders_.prefabs / (name + ".json");
  // Set before the file is looked for, since the message for an unknown prefab quotes it.
  file = displayName(path);
  std::error_code missing;
  if (!std::filesystem::exists(path, missing)) {
    why = "unknown prefab '" + name + "' (no " + file + ")";
    return nullptr;
  }
  return readJson(path, why);
}

bool SceneLibrary::loadScene(World& world, const std::string& sceneName, std::string& error) {
  auto file = sceneFile(sceneName);
  if (!file) {
    error = "scene '" + sceneName + "' is not listed in " + displayName(folders_.scenes / kIndexFile);
    return false;
  }
  return loadFile(world, *file, error);
}

bool SceneLibrary::loadFile(World& world, const std::filesystem::path& file, std::string& error,
                            std::vector<GameObject*>* roots) {
  // The local shared pointer keeps the document alive throughout creation, even if code run by
  // Awake clears the caches.
  auto document = sceneDocument(file, error);
  if (!document) return false;
  std::vector<GameObject*> created;
  const bool made = SceneInstantiator(registry_, tags_).instantiate(world, *document, nullptr, created, error);
  // This also happens when creation failed. It empties both caches entirely, so prefabs and other
  // scenes read earlier are parsed again too.
  if (!keepFilesAfterLoad_) {
    document.reset();
    clearCache();
  }
  if (!made) return false;
  if (roots) *roots = std::move(created);
  return true;
}

bool SceneLibrary::validateFile(const std::filesystem::path& file, std::string& error) {
  return sceneDocument(file, error) != nullptr;
}

GameObject* SceneLibrary::Instantiate(World& world, const std::string& prefab, const SpawnOptions& options,
                                      std::string* error) {
  std::string why;
  std::shared_ptr<const SceneDocument> document;
  // Only without parameters and overrides does the prefab name alone determine the document, so
  // only then is it looked up and stored. Name, pose and parent play no part in this, as they are
  // applied to the created objects.
  const bool plain = options.parameters.is_null() && options.overrides.is_null();
  const std::string key = "prefab:" + prefab;
  if (auto it = documentCache_.find(key); plain && it != documentCache_.end()) {
    document = it->second;
  } else {
    nlohmann::json instance = {{"prefab", prefab}};
    // A null option is left out of the description rather than passed on as an explicit null.
    if (!options.parameters.is_null()) instance["parameters"] = options.parameters;
    if (!options.overrides.is_null()) instance["overrides"] = options.overrides;
    document = instanceDocument(instance, "Instantiate(" + prefab + ")", why);
    if (document && plain) documentCache_.emplace(key, document);
  }
  if (!document) {
    if (error) *error = why;
    return nullptr;
  }
  // The pose and name are in place before Awake, as a spawned object expects.
  auto place = [&options](const std::vector<GameObject*>& roots) {
    // instantiate calls this only when at least one root was made, so front is valid.
    GameObject* root = roots.front();
    if (!options.name.empty()) root->setName(options.name);
    // The root already has its parent at this point, so the world pose takes the parent's
    // transform into account.
    if (options.position) root->transform().setPosition(*options.position);
    if (options.eulerAngles) root->transform().setEulerAngles(*options.eulerAngles);
  };
  std::vector<GameObject*> roots;
  // The list can be empty even after success, when the root was destroyed while the batch closed;
  // the caller then gets null rather than a dangling pointer.
  if (!SceneInstantiator(registry_, tags_).instantiate(world, *document, options.parent, roots, why, place) ||
      roots.empty()) {
    if (error) *error = why;
    return nullptr;
  }
  return roots.front();
}

GameObject* SceneLibrary::Instantiate(World& world, const std::string& prefab, std::string* error) {
  return Instantiate(world, prefab, SpawnOptions{}, error);
}

// Documents still held through a shared pointer, such as one being instantiated, live on until
// their holder lets go.
void SceneLibrary::clearCache() {
  jsonCache_.clear();
  documentCache_.clear();
}

}  // namespace engine
