#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

// Agent and voxel settings of a navmesh build. The defaults suit the Grell:
// a tall creature that walks upright through doors and up stairs and crawls
// through the marked low openings.
struct NavBuildSettings {
  /// Standing clearance the mesh needs above the floor. [Units: m] [Limits: > 0]
  float agentHeight = 1.8f;
  /// Distance kept from walls; the mesh is eroded by it. [Units: m] [Limits: >= 0]
  float agentRadius = 0.35f;
  /// Highest step walked up without a ramp. [Units: m] [Limits: >= 0]
  float agentClimb = 0.4f;
  /// Steepest walkable slope. [Units: degrees] [Limits: 0 to 90]
  float maxSlope = 45.0f;
  /// Clearance needed on floors marked NavArea::Crawl. [Units: m] [Limits: > 0, <= agentHeight]
  float crawlHeight = 0.5f;

  /// Horizontal voxel size. 0.07 makes the 0.35 m radius a whole number of
  /// cells (erosion rounds up), so a 0.9 m doorway keeps a 0.2 m wide passage;
  /// with 0.1 it would keep a single cell. [Units: m] [Limits: > 0]
  float cellSize = 0.07f;
  /// Vertical voxel size. [Units: m] [Limits: > 0]
  float cellHeight = 0.05f;
  /// Tile edge in cells; a cut rebuilds only the tiles it touches, so smaller
  /// tiles make door refreshes cheaper. [Units: cells] [Limits: 16 to 200]
  int tileSize = 64;
  /// Contour simplification error. [Units: cells] [Limits: >= 0]
  float maxSimplificationError = 1.3f;
  /// Largest number of cuts alive at once. [Limits: > 0]
  int maxCuts = 512;

  /// Half size of the box searched for the mesh around the two ends of a path
  /// query and around the agent. [Units: m] [Limits: > 0]
  Vec3 pathEndSearchExtents{2.0f, 2.0f, 2.0f};
  /// Search-node budget of one path query; long routes across a large plan
  /// need a few thousand. [Limits: 64 to 65535]
  int maxSearchNodes = 8192;
  /// Cost of one metre of crawling relative to walking. [Limits: >= 1]
  float crawlCost = 1.0f;

  /// Worker threads of a build; 0 uses every core. [Limits: >= 0]
  int buildThreads = 0;
};

}  // namespace engine
