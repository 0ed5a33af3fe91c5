#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace game {

// Plays a short clip of our own on one UI image: a list of frames, each a
// sprite name with a tint, shown one after the other at a fixed rate. Like a
// video player it only advances while its object is active, so playing it on
// an inactive object shows nothing.
class KRV_VideoPlayer : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_VideoPlayer"; }

  void Update() override;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  /// The frame on screen, -1 before the first Play.
  int currentFrame() const { return frame_; }

  /// The image the frames are drawn on.
  engine::Ref<engine::Image> target;
  /// Sprite of each frame (empty: a plain rectangle).
  std::vector<std::string> frames;
  /// Tint of each frame; frames past the list keep white.
  std::vector<engine::Vec4> colors;
  /// [Units: frames/s] [Limits: > 0]
  float frameRate = 8;
  bool loop = true;

 private:
  void show(int frame);

  bool playing_ = false;
  float elapsed_ = 0;
  int frame_ = -1;
};

}  // namespace game
