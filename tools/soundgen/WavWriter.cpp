/*
 * Builds the whole file in memory, a 44-byte header followed by two bytes per sample, and writes
 * it in one go. The header holds the sizes, so the sample count must be known before the first
 * byte is added.
 */
#include "tools/soundgen/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "tools/soundgen/SynthBuffer.h"

namespace soundgen {
namespace {

// Shifts pick the bytes low first, whatever the machine's own order: 0x1234 is stored as 34 12.
void put16(std::vector<char>& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::vector<char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Copies exactly four characters, without the terminating zero.
void putTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool WavWriter::writeMono16(const std::string& path, const SynthBuffer& buffer, std::string& error) {
  const auto frames = static_cast<std::uint32_t>(buffer.size());
  const auto rate = static_cast<std::uint32_t>(buffer.sampleRate());
  const std::uint32_t dataBytes = frames * 2;
  std::vector<char> bytes;
  bytes.reserve(44 + dataBytes);
  putTag(bytes, "RIFF");
  // Counts what follows the first 8 bytes: 44 - 8 = 36, plus the samples.
  put32(bytes, 36 + dataBytes);
  putTag(bytes, "WAVE");
  putTag(bytes, "fmt ");
  put32(bytes, 16);
  put16(bytes, 1);  // PCM
  put16(bytes, 1);  // mono
  put32(bytes, rate);
  // Bytes per second: 44100 Hz gives 88200.
  put32(bytes, rate * 2);
  put16(bytes, 2);
  put16(bytes, 16);
  putTag(bytes, "data");
  put32(bytes, dataBytes);
  for (float s : buffer.samples()) {
    float clamped = std::clamp(s, -1.0f, 1.0f);
    // Scaling by 32767 keeps +1 within 16 bits; -1 becomes -32767, so both sides match.
    auto v = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
    put16(bytes, static_cast<std::uint16_t>(v));
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot open " + path + " for writing";
    return false;
  }
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace soundgen
