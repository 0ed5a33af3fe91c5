#pragma once

namespace engine {

// What the last frame cost, for the overlay and the benchmarks.
struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int shadowDrawCalls = 0;
  int uiDrawCalls = 0;
  int triangles = 0;
  /// Renderers drawn / left out by frustum culling, summed over cameras.
  int visible = 0;
  int culled = 0;
  /// Renderers in view but in rooms not seen through open portals, summed over cameras.
  int roomCulled = 0;
  /// Lights active this frame, and the sum over draws of the lights each draw was shaded with.
  int lights = 0;
  int lightAssignments = 0;
  bool shadowMap = false;
  int sceneWidth = 0;
  int sceneHeight = 0;
  /// Time spent in render() on the CPU, including waiting on the GL driver where it blocks. [Units: ms]
  double cpuMilliseconds = 0;
};

}  // namespace engine
