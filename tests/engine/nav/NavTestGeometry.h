#pragma once

#include "engine/nav/NavTriangleSoup.h"

// Small fixture plans for the navigation tests. Floors are slabs 0.2 m thick
// with their top at the given height; walls are 3 m tall and 0.2 m thick.
namespace navtest {

void addFloor(engine::NavTriangleSoup& soup, float minX, float maxX, float minZ, float maxZ, float top = 0.0f);
void addWall(engine::NavTriangleSoup& soup, float minX, float maxX, float minZ, float maxZ, float bottom = 0.0f,
             float height = 3.0f);

/// A 10 x 10 room split by a wall along z = 0 from x = -5 to x = 3, so the
/// way from (-3, 0, -3) to (-3, 0, 3) goes round its end.
engine::NavTriangleSoup wallRoom();
/// Two 10 x 5 rooms whose only link is a doorway `doorWidth` wide at x = 0 in
/// the wall along z = 0.
engine::NavTriangleSoup twoRooms(float doorWidth);
/// A ground floor (z 0..16) and an upper floor 3 m up (z 10..16) joined by a
/// stair of 0.2 m steps along x 3..5, plus an island platform far away at
/// (20, 1, 20).
engine::NavTriangleSoup twoFloors();
/// Two rooms whose only link is a 0.7 m high, 1.2 m wide hole in the wall;
/// the floor patch through it is a thin slab of the given kind.
engine::NavTriangleSoup crawlHole(engine::NavArea patchKind);

}  // namespace navtest
