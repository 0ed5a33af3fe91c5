#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An object path as scene files write references: absolute from a scene root
// ("School/Kitchen/Fridge"), or relative to the object that holds the field:
// "." is that object, "./Leaf" its child, "../Frame" its sibling, "../.." its
// grandparent. "." and ".." may only lead a path.
class ObjectPath {
 public:
  static bool parse(std::string_view text, ObjectPath& out, std::string& why);

  bool relative() const { return relative_; }
  /// How many levels a relative path climbs before descending.
  int up() const { return up_; }
  /// The names to descend through (from the root for absolute paths).
  const std::vector<std::string>& names() const { return names_; }

 private:
  bool relative_ = false;
  int up_ = 0;
  std::vector<std::string> names_;
};

}  // namespace engine
