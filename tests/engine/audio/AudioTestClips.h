/*
 * Builds audio fixtures in memory: a silent clip of a chosen length, and the bytes of a WAV file
 * with chosen header values. Both functions are inline so that several test sources can include
 * them, and neither touches the disk.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::test {

// A silent mono clip at 1 kHz, so that lengths are exact: 1000 frames = 1 s.
inline std::shared_ptr<const AudioClip> clipOfLength(double seconds, const std::string& name = "clip") {
  // Adding 0.5 before the cast rounds to the nearest frame instead of truncating: 0.0126 s gives
  // 12.6 + 0.5 = 13.1, so 13 frames.
  return std::make_shared<AudioClip>(name, 1000, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000 + 0.5)));
}

// A RIFF/WAVE file image; extra chunks are inserted before "data".
inline std::vector<std::uint8_t> wavBytes(int format, int channels, int rate, int bits,
                                          const std::vector<std::uint8_t>& data,
                                          const std::vector<std::uint8_t>& extraChunk = {}) {
  std::vector<std::uint8_t> b;
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
  };
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  tag("RIFF");
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk and 8 of
  // the data header make 36. Four data bytes and no extra chunk give 40.
  u32(static_cast<std::uint32_t>(36 + extraChunk.size() + data.size()));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(static_cast<std::uint16_t>(format));
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
  u16(static_cast<std::uint16_t>(channels * bits / 8));
  u16(static_cast<std::uint16_t>(bits));
  // Copied as is, so the caller supplies the chunk's own tag and size as well as its body.
  b.insert(b.end(), extraChunk.begin(), extraChunk.end());
  tag("data");
  u32(static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

}  // namespace engine::test
