#pragma once

#include <string>
#include <vector>

namespace engine {

// The problems found in a scene or prefab file, each naming the file, the
// object (by path) and the field, so a broken file is fixed in one pass.
class SceneIssues {
 public:
  struct Issue {
    std::string file;
    std::string object;
    std::string field;
    std::string message;
  };

  void add(std::string file, std::string object, std::string field, std::string message);
  /// The file being loaded; problems found in the prefabs it uses say so.
  void setLoading(std::string file) { loading_ = std::move(file); }
  bool empty() const { return issues_.empty(); }
  const std::vector<Issue>& all() const { return issues_; }
  /// "file: object 'A/B': field 'Door.speed': expected float, got "fast"", one line per issue.
  std::string text() const;
  static std::string format(const Issue& issue);

 private:
  std::vector<Issue> issues_;
  std::string loading_;
};

}  // namespace engine
