/*
 * Turns elapsed game time into a frame index and puts that frame's sprite and tint on the target
 * image. Play rewinds and draws frame 0 at once; Stop leaves the present frame showing.
 */
#include "game/frontend/KRV_VideoPlayer.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace game {

void KRV_VideoPlayer::Play() {
  playing_ = true;
  elapsed_ = 0;
  show(0);
}

void KRV_VideoPlayer::Stop() { playing_ = false; }

void KRV_VideoPlayer::Update() {
  if (!playing_ || frames.empty() || frameRate <= 0) return;
  elapsed_ += world().time().deltaTime();
  // Taken from total time, so a slow game frame skips clip frames: 1.3 s at 8 per second gives 10,
  // which wraps to 2 in a looping clip of 4.
  int frame = static_cast<int>(std::floor(elapsed_ * frameRate));
  const int count = static_cast<int>(frames.size());
  if (frame >= count) {
    if (!loop) {
      playing_ = false;
      show(count - 1);
      return;
    }
    frame %= count;
  }
  if (frame != frame_) show(frame);
}

void KRV_VideoPlayer::show(int frame) {
  frame_ = frame;
  if (!target || frame < 0 || frame >= static_cast<int>(frames.size())) return;
  target->sprite = frames[static_cast<std::size_t>(frame)];
  target->color = frame < static_cast<int>(colors.size()) ? colors[static_cast<std::size_t>(frame)] : engine::Vec4(1, 1, 1, 1);
}

}  // namespace game
