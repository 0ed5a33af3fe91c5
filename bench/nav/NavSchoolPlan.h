#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/nav/NavTriangleSoup.h"

// A school-sized plan for measuring builds and queries: two floors of
// 60 x 40 m, twelve 10 x 17 m classrooms per floor on both sides of a 6 m
// corridor, 1 m doorways, a stair at each end, tables in every room and a
// crawl hole in one partition wall per floor.
namespace navbench {

engine::NavTriangleSoup schoolPlan();
/// Points spread over both floors (rooms and corridors), fixed by the seed.
std::vector<engine::Vec3> schoolSamplePoints(int count, unsigned seed);

}  // namespace navbench
