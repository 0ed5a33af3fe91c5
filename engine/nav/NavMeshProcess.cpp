/*
 * Turns the area id of each tile polygon into the flag bits that path queries test, rewriting some
 * ids in place.
 */
#include "engine/nav/NavMeshProcess.h"

#include <DetourNavMeshBuilder.h>

#include "engine/nav/NavPolyFlags.h"

namespace engine {

void NavMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
  for (int i = 0; i < params->polyCount; ++i) {
    if (polyAreas[i] == navpoly::kAreaCrawl) {
      polyFlags[i] = navpoly::kFlagWalk | navpoly::kFlagCrawl;
    } else if (polyAreas[i] != navpoly::kAreaNull) {
      // Any other non-null id is folded into plain walk, so later readers meet just three area
      // values.
      polyAreas[i] = navpoly::kAreaWalk;
      polyFlags[i] = navpoly::kFlagWalk;
    } else {
      polyFlags[i] = 0;
    }
  }
}

}  // namespace engine
