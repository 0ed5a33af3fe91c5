#pragma once

#include <cstddef>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// Deepest nesting the game accepts in a JSON file or script line. Copying,
/// comparing and writing a JSON value recurse once per level, so a value
/// nested thousands deep (an editor's or a mod's mistake) would overflow the
/// stack long after it was read; it is refused as it is read instead. Our own
/// files nest a dozen levels at most.
constexpr std::size_t kMaxJsonDepth = 256;

/// True when `value` nests arrays and objects deeper than `limit` levels.
/// Walks without recursion, so it is safe on any value the parser returns.
bool nestedDeeperThan(const nlohmann::json& value, std::size_t limit = kMaxJsonDepth);

}  // namespace engine
