#pragma once

#include <cstdint>

namespace engine {

// Area ids in the voxel spans and polygons, and the polygon flags the query
// filter tests. Crawl outranks walk because Recast keeps the larger id where
// two surfaces merge, so a crawl floor laid over a room floor wins.
namespace navpoly {

constexpr std::uint8_t kAreaNull = 0;
constexpr std::uint8_t kAreaWalk = 1;
constexpr std::uint8_t kAreaCrawl = 2;

constexpr std::uint16_t kFlagWalk = 0x01;
constexpr std::uint16_t kFlagCrawl = 0x02;

}  // namespace navpoly
}  // namespace engine
