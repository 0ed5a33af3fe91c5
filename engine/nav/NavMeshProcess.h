#pragma once

#include <DetourTileCache.h>

namespace engine {

// Gives every polygon the tile cache builds its flags; without flags the
// query filter rejects every polygon and nothing is found.
class NavMeshProcess final : public dtTileCacheMeshProcess {
 public:
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

}  // namespace engine
