#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// A tiny clip cannot wrap thousands of times in one frame for the events'
// sake; past this many passes the oldest are skipped.
constexpr long kMaxPassesPerStep = 256;
// Frame times summed in float and in double disagree in the last bits; a
// one-shot clip within a microsecond of its end has ended.
constexpr double kEpsilon = 1e-6;

long floorDiv(double a, double b) { return static_cast<long>(std::floor(a / b)); }
}  // namespace

AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
    : name_(std::move(name)), clip_(std::move(clip)) {}

AnimationState::~AnimationState() = default;

float AnimationState::length() const { return clip_->length(); }

void AnimationState::setTime(float seconds) {
  time_ = seconds;
  fresh_ = true;
}

float AnimationState::normalizedTime() const {
  const float l = length();
  return l > 0 ? static_cast<float>(time_ / l) : 0;
}

void AnimationState::setNormalizedTime(float t) { setTime(t * length()); }

void AnimationState::setWeight(float weight) {
  weight_ = std::clamp(weight, 0.0f, 1.0f);
  fadeRate_ = 0;
}

WrapMode AnimationState::wrapMode() const {
  if (wrapMode_ != WrapMode::Default) return wrapMode_;
  if (clip_->wrapMode != WrapMode::Default) return clip_->wrapMode;
  return playerDefault_;
}

void AnimationState::rewind() {
  time_ = 0;
  fresh_ = true;
}

float AnimationState::sampleTime() const {
  const double l = length();
  if (l <= 0) return 0;
  switch (wrapMode()) {
    case WrapMode::Loop: {
      double u = std::fmod(time_, l);
      if (u < 0) u += l;
      return static_cast<float>(u);
    }
    case WrapMode::PingPong: {
      double u = std::fmod(time_, 2 * l);
      if (u < 0) u += 2 * l;
      return static_cast<float>(u <= l ? u : 2 * l - u);
    }
    default: return static_cast<float>(std::clamp(time_, 0.0, l));
  }
}

void AnimationState::collectOnce(double prev, double cur, double l, std::vector<AnimationEvent>& fired) {
  const auto& events = clip_->events();
  if (cur > prev) {
    if (!fresh_ && prev + kEpsilon >= l) return;
    const bool reachedEnd = cur + kEpsilon >= l;
    for (const AnimationEvent& e : events) {
      const double t = std::min<double>(e.time, l);
      if (t >= prev && (t < cur || (reachedEnd && t <= l))) fired.push_back(e);
    }
  } else {
    if (!fresh_ && prev - kEpsilon <= 0) return;
    const bool reachedStart = cur - kEpsilon <= 0;
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      const double t = std::min<double>(it->time, l);
      if (t <= prev && (t > cur || (reachedStart && t >= 0))) fired.push_back(*it);
    }
  }
}

void AnimationState::collectLoop(double prev, double cur, double l, std::vector<AnimationEvent>& fired) {
  const auto& events = clip_->events();
  if (cur > prev) {
    // Each pass owns [k l, (k + 1) l]; an event at the very end belongs to the pass it ends,
    // unless the playhead has only just been placed at that boundary.
    long first = floorDiv(prev, l) - (fresh_ ? 0 : 1);
    const long last = floorDiv(cur, l);
    first = std::max(first, last - kMaxPassesPerStep);
    for (long k = first; k <= last; ++k) {
      for (const AnimationEvent& e : events) {
        const double u = static_cast<double>(k) * l + std::min<double>(e.time, l);
        if (u >= prev && u < cur) fired.push_back(e);
      }
    }
  } else {
    const long last = fresh_ ? static_cast<long>(std::ceil(prev / l)) - 1 : floorDiv(prev, l);
    long first = floorDiv(cur, l);
    first = std::max(first, last - kMaxPassesPerStep);
    for (long k = last; k >= first; --k) {
      for (auto it = events.rbegin(); it != events.rend(); ++it) {
        const double u = static_cast<double>(k) * l + std::min<double>(it->time, l);
        if (u > cur && u <= prev) fired.push_back(*it);
      }
    }
  }
}

void AnimationState::collectPingPong(double prev, double cur, double l, std::vector<AnimationEvent>& fired) {
  const auto& events = clip_->events();
  // Pass k runs forwards when k is even, backwards when odd. A turning point
  // belongs to the pass that leaves it, so an event there fires once per turn.
  const auto visit = [&](long k, bool ascending, bool forwardPlay) {
    const bool evenPass = (k % 2 + 2) % 2 == 0;
    const bool clipAscending = evenPass == ascending;
    const auto consider = [&](const AnimationEvent& e) {
      const double t = std::min<double>(e.time, l);
      const double s = evenPass ? t : l - t;
      if (forwardPlay ? s >= l : s <= 0) return;
      const double u = static_cast<double>(k) * l + s;
      if (forwardPlay ? (u >= prev && u < cur) : (u > cur && u <= prev)) fired.push_back(e);
    };
    if (clipAscending) {
      for (const AnimationEvent& e : events) consider(e);
    } else {
      for (auto it = events.rbegin(); it != events.rend(); ++it) consider(*it);
    }
  };
  if (cur > prev) {
    const long last = floorDiv(cur, l);
    const long first = std::max(floorDiv(prev, l), last - kMaxPassesPerStep);
    for (long k = first; k <= last; ++k) visit(k, true, true);
  } else {
    const long last = static_cast<long>(std::ceil(prev / l)) - 1;
    const long first = std::max(floorDiv(cur, l), last - kMaxPassesPerStep);
    for (long k = last; k >= first; --k) visit(k, false, false);
  }
}

AnimationState::Advance AnimationState::advance(float dt, std::vector<AnimationEvent>& fired) {
  Advance result;
  const double delta = static_cast<double>(dt) * speed_;
  if (delta == 0) return result;
  const double l = length();
  const double prev = time_;
  const double cur = prev + delta;
  const WrapMode mode = wrapMode();
  if (l <= 0) {
    // Nothing to move through: the events fire once, a one-shot ends at once.
    if (fresh_) fired.insert(fired.end(), clip_->events().begin(), clip_->events().end());
    if (mode == WrapMode::Once) result.ended = true;
    result.leftover = static_cast<float>(std::fabs(delta));
    time_ = 0;
  } else if (mode == WrapMode::Loop) {
    collectLoop(prev, cur, l, fired);
    time_ = cur;
  } else if (mode == WrapMode::PingPong) {
    collectPingPong(prev, cur, l, fired);
    time_ = cur;
  } else {
    collectOnce(prev, cur, l, fired);
    time_ = cur;
    // A held clip within a hair of its end is at its end, so the end event cannot come twice.
    if (delta > 0 && cur < l && cur + kEpsilon >= l) time_ = l;
    if (delta < 0 && cur > 0 && cur - kEpsilon <= 0) time_ = 0;
    if (mode == WrapMode::Once) {
      if (delta > 0 && cur + kEpsilon >= l) {
        result.ended = true;
        result.leftover = static_cast<float>(std::max(0.0, cur - l));
        time_ = l;
      } else if (delta < 0 && cur - kEpsilon <= 0) {
        result.ended = true;
        result.leftover = static_cast<float>(std::max(0.0, -cur));
        time_ = 0;
      }
    }
  }
  fresh_ = false;
  return result;
}

}  // namespace engine
