/*
 * Plays a set of weighted animation states on an object while registered with the world's
 * AnimationSystem. step advances the enabled states, moves their fades, blends the sampled tracks
 * into a pose, stops what has finished and then delivers the collected events. startState,
 * fadeState and stopState set the fields that step reads. Frame stamps keep a state or fade begun
 * in the current frame from being moved by step until a later one.
 */
#include "engine/anim/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

AnimationPlayer::AnimationPlayer() = default;
AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::AddEventHandler(const std::string& function, EventHandler handler, const Component* owner) {
  handlers_.add(function, std::move(handler), owner);
}

void AnimationPlayer::AddEventHandler(const std::string& function, std::function<void()> handler,
                                      const Component* owner) {
  handlers_.add(
      function,
      [h = std::move(handler)](const AnimationEvent&) {
        if (h) h();
      },
      owner);
}

void AnimationPlayer::RemoveEventHandlers(const Component* owner) { handlers_.removeOwner(owner); }

void AnimationPlayer::OnEnable() {
  if (!registered_) {
    world().service<AnimationSystem>().add(*this);
    registered_ = true;
  }
}

void AnimationPlayer::OnDisable() {
  if (registered_) {
    // findService may give null, so a missing system is tolerated here. registered_ turns the
    // further call from OnDestroy into a no-op.
    if (auto* system = world().findService<AnimationSystem>()) system->remove(*this);
    registered_ = false;
  }
}

void AnimationPlayer::OnDestroy() { OnDisable(); }

long AnimationPlayer::frameNow() const { return world().time().frameCount(); }

AnimationState* AnimationPlayer::findState(const std::string& name) const {
  for (const auto& s : states_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

AnimationState& AnimationPlayer::addState(std::string name, std::shared_ptr<const AnimationClip> clip) {
  if (AnimationState* existing = findState(name)) {
    stopState(*existing);
    removeState(name);
  }
  // Each state has its own allocation, so the returned reference survives growth of states_ and
  // ends when the state is removed or replaced.
  states_.push_back(std::make_unique<AnimationState>(std::move(name), std::move(clip)));
  return *states_.back();
}

bool AnimationPlayer::removeState(const std::string& name) {
  const auto before = states_.size();
  std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name() == name; });
  return states_.size() != before;
}

bool AnimationPlayer::anyEnabled() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

void AnimationPlayer::startState(AnimationState& s) {
  if (s.enabled_) return;
  s.enabled_ = true;
  s.startedFrame_ = frameNow();
}

void AnimationPlayer::stopState(AnimationState& s) {
  s.enabled_ = false;
  s.weight_ = 0;
  s.fadeRate_ = 0;
  s.stopWhenFaded_ = false;
  s.rewind();
}

void AnimationPlayer::fadeState(AnimationState& s, float target, float seconds, bool stopWhenFaded) {
  s.targetWeight_ = std::clamp(target, 0.0f, 1.0f);
  s.stopWhenFaded_ = stopWhenFaded;
  s.fadeFrame_ = frameNow();
  if (seconds <= 0) {
    s.weight_ = s.targetWeight_;
    s.fadeRate_ = 0;
    if (s.weight_ <= 0 && stopWhenFaded) stopState(s);
    return;
  }
  // The rate is for a full change of 1, not for the distance left: fading from 1 to 0.5 with
  // seconds = 2 gives 0.5 per second and takes 1 second.
  s.fadeRate_ = 1.0f / seconds;
}

void AnimationPlayer::advanceStarted(AnimationState& s, float seconds) {
  s.playerDefault_ = defaultWrap();
  if (seconds > 0) {
    const AnimationState::Advance a = s.advance(seconds, fired_);
    if (a.ended) stopState(s);
  }
}

std::shared_ptr<const AnimationClip> AnimationPlayer::loadClip(const std::string& name) {
  return world().service<AnimationSystem>().clips().get(name, &world().log());
}

void AnimationPlayer::bind(AnimationState& s) {
  const auto& tracks = s.clip().tracks();
  // Bindings are reused while their number matches the tracks and every Ref is alive; one
  // destroyed Transform causes all paths to be looked up again.
  if (s.bound_ && s.bindings_.size() == tracks.size()) {
    const bool intact = std::all_of(s.bindings_.begin(), s.bindings_.end(), [](const Ref<Transform>& r) { return r; });
    if (intact) return;
  }
  // Paths that do not resolve (yet) are looked up again next time.
  s.bindings_.clear();
  bool complete = true;
  for (const auto& track : tracks) {
    Transform* t = transform().find(track.path);
    complete = complete && t;
    // Unresolved paths get an empty entry too, because samplePose pairs bindings_[i] with
    // tracks[i].
    s.bindings_.emplace_back(t);
  }
  s.bound_ = complete;
}

void AnimationPlayer::samplePose() {
  blender_.begin();
  for (const auto& sp : states_) {
    AnimationState& s = *sp;
    if (!s.enabled_ || s.weight_ <= 0) continue;
    bind(s);
    const float t = s.sampleTime();
    const auto& tracks = s.clip().tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      Transform* target = s.bindings_[i].get();
      if (!target) continue;
      const auto& track = tracks[i];
      switch (track.property) {
        case AnimationClip::Property::LocalPosition:
          blender_.addVector(*target, PoseBlender::Channel::Position, AnimationClip::sampleVector(track, t), s.weight_);
          break;
        case AnimationClip::Property::LocalScale:
          blender_.addVector(*target, PoseBlender::Channel::Scale, AnimationClip::sampleVector(track, t), s.weight_);
          break;
        case AnimationClip::Property::LocalEulerAngles:
        case AnimationClip::Property::LocalRotation:
          blender_.addRotation(*target, AnimationClip::sampleRotation(track, t), s.weight_);
          break;
      }
    }
  }
  blender_.apply();
}

void AnimationPlayer::step(float scaledDelta, float unscaledDelta) {
  if (states_.empty()) return;
  const float dt = (unscaledTime ? unscaledDelta : scaledDelta) * timeFactor();
  const long frame = frameNow();
  fired_.clear();
  std::vector<AnimationState*> finished;
  bool anyEnded = false;
  float leftover = 0;
  // With dt at 0, clip times and fades stand still, but the pose is still sampled and applied
  // below.
  if (dt != 0) {
    for (const auto& sp : states_) {
      AnimationState& s = *sp;
      if (!s.enabled_ || s.startedFrame_ == frame) continue;
      s.playerDefault_ = defaultWrap();
      const AnimationState::Advance a = s.advance(dt, fired_);
      if (a.ended) {
        finished.push_back(&s);
        anyEnded = true;
        leftover = std::max(leftover, a.leftover);
      }
    }
    // The absolute value lets fades go on towards their target when dt is negative.
    const float fadeStep = std::fabs(dt);
    for (const auto& sp : states_) {
      AnimationState& s = *sp;
      if (!s.enabled_ || s.fadeRate_ <= 0 || s.fadeFrame_ == frame) continue;
      const float move = s.fadeRate_ * fadeStep;
      if (s.weight_ < s.targetWeight_) s.weight_ = std::min(s.targetWeight_, s.weight_ + move);
      else s.weight_ = std::max(s.targetWeight_, s.weight_ - move);
      // Exact comparison works because min and max return targetWeight_ itself once it is reached
      // or passed.
      if (s.weight_ == s.targetWeight_) {
        s.fadeRate_ = 0;
        if (s.weight_ <= 0 && s.stopWhenFaded_) finished.push_back(&s);
      }
    }
  }
  // Must come before the finished states are stopped: stopState zeroes the weight and rewinds, so
  // their last pose would be missing from the blend.
  samplePose();
  for (AnimationState* s : finished) stopState(*s);
  afterAdvance(anyEnded, leftover);
  if (!fired_.empty()) {
    // The events move to a local vector, so the list being walked outlives a player destroyed by a
    // handler and is not disturbed if fired_ changes meanwhile.
    std::vector<AnimationEvent> events;
    events.swap(fired_);
    fireEvents(events);
  }
}

void AnimationPlayer::fireEvents(std::vector<AnimationEvent>& events) {
  // A handler can destroy the player in the middle of the list. Members must not be touched after
  // that, so self is checked before each event.
  Ref<AnimationPlayer> self(this);
  for (const AnimationEvent& e : events) {
    if (!self) return;
    if (handlers_.dispatch(e) > 0) continue;
    auto* system = world().findService<AnimationSystem>();
    // The router is asked when no handler ran, and a true result from it counts as handled.
    if (system && system->eventRouter() && system->eventRouter()(gameObject(), e)) continue;
    // insert reports whether the name is new, so a looping clip warns once per function name
    // rather than on each pass.
    if (reportedUnhandled_.insert(e.functionName).second) {
      world().log().warning("animation event '" + e.functionName + "' on '" + gameObject().path() +
                            "' has no handler");
    }
  }
}

}  // namespace engine
