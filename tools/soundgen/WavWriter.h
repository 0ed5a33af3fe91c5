#pragma once

#include <string>

namespace soundgen {

class SynthBuffer;

// Writes 16-bit PCM mono RIFF/WAVE files, byte for byte the same on every
// machine (explicit little-endian fields, no dither).
class WavWriter {
 public:
  /// Samples beyond full scale are clamped. Returns false (and leaves `error`) on an I/O failure.
  static bool writeMono16(const std::string& path, const SynthBuffer& buffer, std::string& error);
};

}  // namespace soundgen
