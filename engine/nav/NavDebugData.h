#pragma once

#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavCutBox.h"

namespace engine {

// What a debug view shows of navigation: the walkable polygons, the cuts in
// force and agents' current paths. Plain data for the renderer; toJson() for
// the automation interface (fixed decimals, so a run's dump is reproducible).
struct NavDebugData {
  struct Polygon {
    std::vector<Vec3> vertices;
    NavArea area = NavArea::Walkable;
  };
  struct Path {
    std::string agent;
    std::vector<Vec3> wayPoints;
  };

  std::vector<Polygon> polygons;
  std::vector<NavCutBox> cuts;
  std::vector<Path> paths;

  std::string toJson() const;
};

}  // namespace engine
