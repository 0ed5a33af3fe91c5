#pragma once

#include <cstdint>

namespace engine {

// What a piece of navigation geometry is to the walker.
enum class NavArea : std::uint8_t {
  /// Solid and walkable on top where flat enough and tall enough.
  Walkable,
  /// Walkable floor of a low opening: kept under a ceiling as low as the
  /// crawl clearance instead of the full standing height.
  Crawl,
  /// Solid but never walked on (furniture tops, counters): it only blocks.
  Obstacle,
};

}  // namespace engine
