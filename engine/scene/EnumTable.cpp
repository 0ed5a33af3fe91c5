/*
 * Translates between the names and integer values of one enumeration by linear search in table
 * order.
 */
#include "engine/scene/EnumTable.h"

#include <stdexcept>

namespace engine {

// Refuses a repeated name, which would make valueOf ambiguous, but lets two names share one value.
EnumTable::EnumTable(std::string name, std::vector<std::pair<std::string, int>> values)
    : name_(std::move(name)), values_(std::move(values)) {
  for (std::size_t i = 0; i < values_.size(); ++i) {
    for (std::size_t k = 0; k < i; ++k) {
      if (values_[i].first == values_[k].first) {
        throw std::logic_error("enumeration " + name_ + " names " + values_[i].first + " twice");
      }
    }
  }
}

std::optional<int> EnumTable::valueOf(std::string_view valueName) const {
  for (const auto& [n, v] : values_) {
    if (n == valueName) return v;
  }
  return std::nullopt;
}

// If two names share the value, the earlier entry wins. The pointer leads into this table and must
// not outlive it.
const std::string* EnumTable::nameOf(int value) const {
  for (const auto& [n, v] : values_) {
    if (v == value) return &n;
  }
  return nullptr;
}

std::string EnumTable::listNames() const {
  std::string out;
  for (const auto& [n, v] : values_) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

}  // namespace engine
