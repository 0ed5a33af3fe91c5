#pragma once

#include <cstdint>

namespace engine {

// Holds the windowed loop to a target frame rate (60 for this game) by
// sleeping off what is left of each frame, and measures the real frame time
// the loop then steps the world with. Real time is read here, in the loop,
// never by behaviours.
class FrameLimiter {
 public:
  FrameLimiter();

  /// Frames per second to aim at; 0 or less runs unlimited.
  void setTargetFrameRate(int fps) { targetFps_ = fps; }
  int targetFrameRate() const { return targetFps_; }

  /// Waits until the current frame has had its share of time, then returns the seconds since the previous call.
  double waitForNextFrame();

 private:
  int targetFps_ = -1;
  std::uint64_t frequency_;
  std::uint64_t last_;
  std::uint64_t deadline_;
};

}  // namespace engine
