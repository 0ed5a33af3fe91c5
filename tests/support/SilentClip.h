#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace testsupport {

/// A clip of silence that lasts `seconds`: the silent backend keeps its time,
/// so behaviours waiting on a sound see it play for exactly that long.
inline std::shared_ptr<const engine::AudioClip> silentClip(const std::string& name, double seconds) {
  constexpr int kRate = 8000;
  return std::make_shared<engine::AudioClip>(name, kRate, 1,
                                             std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate), 0));
}

}  // namespace testsupport
