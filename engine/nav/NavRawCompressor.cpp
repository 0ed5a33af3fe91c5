/*
 * Copies layer bytes unchanged in both directions, so the stored size equals the input size and
 * the target buffer must hold at least that much.
 */
#include "engine/nav/NavRawCompressor.h"

#include <cstring>

namespace engine {

dtStatus NavRawCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                    const int maxCompressedSize, int* compressedSize) {
  // The check comes before the copy, so on failure neither the output buffer nor the reported size
  // is touched.
  if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
  *compressedSize = bufferSize;
  return DT_SUCCESS;
}

dtStatus NavRawCompressor::decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                                      const int maxBufferSize, int* bufferSize) {
  if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
  *bufferSize = compressedSize;
  return DT_SUCCESS;
}

}  // namespace engine
