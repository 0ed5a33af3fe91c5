/*
 * Builds one-track clips in code and steps a world by fixed frames, so an animation test can work
 * out the pose for a given moment by hand.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/World.h"

namespace animtest {

constexpr float kFrame = 1.0f / 60.0f;

// Rounds to the nearest whole number of frames, so float error in the division can't drop one:
// 0.15 s at 60 frames a second is 9 steps.
inline void run(engine::World& world, float seconds, float dt = kFrame) {
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) world.step(dt);
}

/// Local x of `path` from `from` to `to` over `length` seconds in a straight line.
inline std::shared_ptr<engine::AnimationClip> ramp(const std::string& name, float length, float from, float to,
                                                   engine::WrapMode wrap = engine::WrapMode::Default,
                                                   const std::string& path = "Holder") {
  // Two linear keys make x proportional to time: 0 to 1 over 1 s gives 0.25 at 0.25 s.
  auto clip = std::make_shared<engine::AnimationClip>(name);
  clip->addTrack(path, engine::AnimationClip::Property::LocalPosition,
                 {{0.0f, engine::Vec3(from, 0, 0)}, {length, engine::Vec3(to, 0, 0)}},
                 engine::AnimationCurve::Tangents::Linear);
  clip->wrapMode = wrap;
  return clip;
}

/// Holds local x of `path` at `x` for `length` seconds.
inline std::shared_ptr<engine::AnimationClip> hold(const std::string& name, float length, float x,
                                                   engine::WrapMode wrap = engine::WrapMode::Default) {
  return ramp(name, length, x, x, wrap);
}

// Adds to the events the clip already has; fields other than time and name keep their defaults.
inline void addEvents(engine::AnimationClip& clip, const std::vector<std::pair<float, std::string>>& events) {
  for (const auto& [time, fn] : events) {
    engine::AnimationEvent e;
    e.time = time;
    e.functionName = fn;
    clip.addEvent(e);
  }
}

}  // namespace animtest
