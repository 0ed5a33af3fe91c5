#pragma once

#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

class Mesh;

enum class RoomWall { North, South, East, West };  // +Z, -Z, +X, -X

// A door or window cut through one wall of a room.
struct RoomOpening {
  RoomWall wall = RoomWall::North;
  /// Centre of the opening along the wall: world X for north/south walls, world Z for east/west, from the room's
  /// centre. [Units: m]
  float offset = 0;
  /// [Units: m] [Limits: > 0]
  float width = 1.0f;
  /// [Units: m] [Limits: > 0]
  float height = 2.1f;
  /// Height of the opening's bottom above the floor (0 for a door). [Units: m] [Limits: >= 0]
  float sill = 0;
};

struct RoomDesc {
  /// Inside size: X width, Y height, Z depth. [Units: m] [Limits: > 0]
  Vec3 size{6, 3, 6};
  /// Depth of the reveals drawn inside openings; 0 draws none. [Units: m] [Limits: >= 0]
  float wallThickness = 0.2f;
  std::vector<RoomOpening> openings;
  bool floor = true;
  bool ceiling = true;
};

// The inside of a room as three meshes (so each takes its own material),
// origin at the centre of the floor, faces pointing into the room, UVs in
// metres so tiling textures keep one scale across rooms.
struct RoomGeometry {
  std::shared_ptr<Mesh> floor;
  std::shared_ptr<Mesh> walls;
  std::shared_ptr<Mesh> ceiling;
};

class RoomMeshBuilder {
 public:
  /// Overlapping openings or openings outside their wall are clipped to it.
  static RoomGeometry build(const RoomDesc& desc);
};

}  // namespace engine
