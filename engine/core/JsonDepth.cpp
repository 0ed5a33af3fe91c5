/*
 * Checks how deeply a JSON value nests by keeping the unvisited values and their depths on a heap
 * stack.
 */
#include "engine/core/JsonDepth.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

bool nestedDeeperThan(const nlohmann::json& value, std::size_t limit) {
  std::vector<std::pair<const nlohmann::json*, std::size_t>> open{{&value, 0}};
  while (!open.empty()) {
    auto [v, depth] = open.back();
    open.pop_back();
    if (!v->is_structured()) continue;
    // Empty containers count as levels: with limit 1, [[]] returns true at depth 1.
    if (depth >= limit) return true;
    for (const auto& child : *v) open.emplace_back(&child, depth + 1);
  }
  return false;
}

}  // namespace engine
