#pragma once

#include <memory>
#include <string>

namespace engine {
class AudioClip;
}

namespace game {

// One row of the sound table: a clip and the name gameplay code plays it by.
struct KRV_CustomSoundClip {
  /// Compared exactly, letter case included.
  std::string clipName;
  /// [Limits: 0..1] scale applied to this sound.
  float volume = 1;
  std::shared_ptr<const engine::AudioClip> clip;
};

}  // namespace game
