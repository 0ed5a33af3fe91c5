#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

class AnimationClip;
class Log;

// Clips by name. A name not added by code is looked up once as
// "<folder>/<name>.json" (see AnimationClip for the format) and kept; a
// missing or broken file is logged once and stays missing. Clips are shared
// by every player that uses them and never change after loading.
class AnimationClipLibrary {
 public:
  AnimationClipLibrary();

  /// The folder of clip files; clips/ of the content folder by default.
  void setFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& folder() const { return folder_; }

  /// Adds or replaces a clip under its own name.
  void add(std::shared_ptr<const AnimationClip> clip);
  /// Null (logged to `log` if given) when the clip cannot be found or read. Names that
  /// could leave the folder ("../x", "a/b") are refused.
  std::shared_ptr<const AnimationClip> get(const std::string& name, Log* log = nullptr);
  bool contains(const std::string& name) const { return clips_.count(name) != 0; }
  /// Loads every *.json of the folder now (tools and validation); returns how many loaded.
  int loadAll(Log& log);
  void clear();

 private:
  std::string folder_;
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
  std::set<std::string> failed_;
};

}  // namespace engine
