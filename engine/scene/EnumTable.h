#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The value names of one enumeration, as scene files and the automation log
// write them ("RANDOM_WAY"). Enumerations are plain integers underneath.
class EnumTable {
 public:
  EnumTable(std::string name, std::vector<std::pair<std::string, int>> values);

  const std::string& name() const { return name_; }
  const std::vector<std::pair<std::string, int>>& values() const { return values_; }
  std::optional<int> valueOf(std::string_view valueName) const;
  /// Null when the value has no name in the table.
  const std::string* nameOf(int value) const;
  bool contains(int value) const { return nameOf(value) != nullptr; }
  /// "A, B, C" for error messages.
  std::string listNames() const;

 private:
  std::string name_;
  std::vector<std::pair<std::string, int>> values_;
};

}  // namespace engine
