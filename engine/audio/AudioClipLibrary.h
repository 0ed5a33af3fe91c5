#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class Log;

// Clips by name: every WAV file of a folder, named after its file without
// the extension ("door_open.wav" is "door_open"). Names are case-sensitive.
class AudioClipLibrary {
 public:
  /// Loads every *.wav of `folder` (not its sub-folders). Files that fail
  /// are logged and skipped. Returns how many clips were loaded.
  int loadFolder(const std::string& folder, Log& log);
  /// Adds or replaces a clip under its own name.
  void add(std::shared_ptr<const AudioClip> clip);
  /// Null when there is no clip of that name.
  std::shared_ptr<const AudioClip> get(const std::string& name) const;
  bool contains(const std::string& name) const { return clips_.count(name) != 0; }
  std::vector<std::string> names() const;
  std::size_t size() const { return clips_.size(); }
  void clear() { clips_.clear(); }

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace engine
