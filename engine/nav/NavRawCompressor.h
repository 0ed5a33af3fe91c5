#pragma once

#include <DetourTileCacheBuilder.h>

namespace engine {

// The tile cache keeps its layers "compressed"; a plain copy is the fastest
// codec there is and the layers of a school-sized plan fit in a few MB, so
// nothing is gained from a real one (and Debian ships Detour without FastLZ).
class NavRawCompressor final : public dtTileCacheCompressor {
 public:
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override;
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override;
};

}  // namespace engine
