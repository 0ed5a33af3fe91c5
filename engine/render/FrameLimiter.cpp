#include "engine/render/FrameLimiter.h"

#include <SDL.h>

namespace engine {

FrameLimiter::FrameLimiter()
    : frequency_(SDL_GetPerformanceFrequency()), last_(SDL_GetPerformanceCounter()), deadline_(last_) {}

double FrameLimiter::waitForNextFrame() {
  if (targetFps_ > 0) {
    const std::uint64_t period = frequency_ / static_cast<std::uint64_t>(targetFps_);
    deadline_ += period;
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (now > deadline_ + period) {
      // More than a frame late (a load, a breakpoint): start a fresh schedule rather than rushing to catch up.
      deadline_ = now;
    }
    // Sleep coarsely to within about 2 ms, then spin: SDL_Delay can overshoot by a millisecond or more.
    const std::uint64_t margin = frequency_ / 500;
    while (now + margin < deadline_) {
      SDL_Delay(1);
      now = SDL_GetPerformanceCounter();
    }
    while (now < deadline_) now = SDL_GetPerformanceCounter();
  }
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double seconds = static_cast<double>(now - last_) / static_cast<double>(frequency_);
  last_ = now;
  if (targetFps_ <= 0) deadline_ = now;
  return seconds;
}

}  // namespace engine
