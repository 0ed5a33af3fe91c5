#pragma once

#include "engine/core/MathTypes.h"

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace renderbench {

struct SchoolStats {
  int renderers = 0;
  int lights = 0;
};

struct SchoolViews {
  engine::Camera* camera = nullptr;
  /// Player eye points and view angles worth timing and looking at.
  engine::Vec3 corridorEye, corridorAngles;
  engine::Vec3 classroomEye, classroomAngles;
  engine::Vec3 stairsEye, stairsAngles;
};

// A school-sized stage built from boxes like the real level: two floors of a
// long corridor with classrooms on both sides, desks, chairs, lockers, doors,
// stairs, ceiling lamps (19 point lights), exponential fog and the player's
// torch (a shadowed spot light on the camera).
SchoolStats buildSchool(engine::World& world, SchoolViews& views);

}  // namespace renderbench
