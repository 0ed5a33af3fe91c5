/*
 * Builds named clip states, remembers the current one by name and switches either at once through
 * Play or by crossing weights through CrossFade. Parameters of all types are stored as one float,
 * so every condition compares plain numbers. After each step afterAdvance tries the transitions in
 * order and starts the first match through CrossFade. States must be added before OnEnable for the
 * default one to play.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Animator::Awake() {
  for (const std::string& entry : states) {
    // "Run=run_fast" gives the state Run playing run_fast. Without '=' the position is npos, so
    // substr takes the whole entry and it serves as both names.
    const auto eq = entry.find('=');
    const std::string name = entry.substr(0, eq);
    const std::string clipName = eq == std::string::npos ? entry : entry.substr(eq + 1);
    // With duplicate names the first entry wins.
    if (name.empty() || clipName.empty() || findState(name)) continue;
    if (auto c = loadClip(clipName)) AddState(name, std::move(c));
  }
}

void Animator::OnEnable() {
  AnimationPlayer::OnEnable();
  // A current state is kept when the component is enabled again; the default only fills an empty
  // one.
  if (current_.empty() && !defaultState.empty() && findState(defaultState)) Play(defaultState, 0);
}

void Animator::AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  // Read first, because the move below leaves clip null.
  const WrapMode own = clip->wrapMode;
  AnimationState& s = addState(name, std::move(clip));
  // Animator states never end by themselves: a one-shot clip holds its last frame.
  if (own == WrapMode::Once) s.setWrapMode(WrapMode::ClampForever);
  // With the name cleared, a later Play of this state cannot return early as already current.
  if (current_ == name) current_.clear();
}

AnimationState* Animator::require(const std::string& name, const char* operation) {
  AnimationState* s = findState(name);
  if (!s) {
    world().log().warning(std::string(operation) + ": animator state '" + name + "' not found on '" +
                          gameObject().path() + "'");
  }
  return s;
}

bool Animator::Play(const std::string& name, float normalizedTime) {
  AnimationState* s = require(name, "Play");
  if (!s) return false;
  if (current_ == name && normalizedTime < 0 && s->enabled()) return true;
  for (const auto& other : allStates()) {
    if (other.get() != s && other->enabled()) stopState(*other);
  }
  // Stopping rewinds the state, so the start time has to be set after it; startState then leaves
  // that time alone.
  stopState(*s);
  s->setNormalizedTime(normalizedTime < 0 ? 0 : normalizedTime);
  startState(*s);
  fadeState(*s, 1, 0, false);
  current_ = name;
  return true;
}

bool Animator::CrossFade(const std::string& name, float seconds, float normalizedTime) {
  AnimationState* s = require(name, "CrossFade");
  if (!s) return false;
  if (current_ == name && normalizedTime < 0 && s->enabled()) return true;
  if (seconds <= 0) return Play(name, normalizedTime);
  // A state that is still fading out keeps its playhead when the time is negative, so fading back
  // to it does not jump.
  if (!s->enabled() || normalizedTime >= 0) s->setNormalizedTime(normalizedTime < 0 ? 0 : normalizedTime);
  startState(*s);
  fadeState(*s, 1, seconds, false);
  for (const auto& other : allStates()) {
    // The others keep playing while their weights fall over the same seconds, and stop once faded.
    if (other.get() != s && other->enabled()) fadeState(*other, 0, seconds, true);
  }
  current_ = name;
  return true;
}

void Animator::set(const std::string& name, ParameterType type, float value) {
  Parameter& p = parameters_[name];
  p.type = type;
  p.number = value;
}

float Animator::get(const std::string& name) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? 0.0f : it->second.number;
}

void Animator::SetFloat(const std::string& name, float value) { set(name, ParameterType::Float, value); }
float Animator::GetFloat(const std::string& name) const { return get(name); }
void Animator::SetInteger(const std::string& name, int value) {
  set(name, ParameterType::Int, static_cast<float>(value));
}
// Rounds to the nearest integer rather than truncating, so a float parameter of 2.6 reads as 3.
int Animator::GetInteger(const std::string& name) const { return static_cast<int>(std::lround(get(name))); }
void Animator::SetBool(const std::string& name, bool value) { set(name, ParameterType::Bool, value ? 1.0f : 0.0f); }
bool Animator::GetBool(const std::string& name) const { return get(name) != 0; }
void Animator::SetTrigger(const std::string& name) { set(name, ParameterType::Trigger, 1); }
void Animator::ResetTrigger(const std::string& name) { set(name, ParameterType::Trigger, 0); }
bool Animator::GetTrigger(const std::string& name) const { return get(name) != 0; }

bool Animator::holds(const Condition& c) const {
  const float v = get(c.parameter);
  switch (c.mode) {
    case Condition::Mode::If: return v != 0;
    case Condition::Mode::IfNot: return v == 0;
    case Condition::Mode::Greater: return v > c.threshold;
    case Condition::Mode::Less: return v < c.threshold;
    case Condition::Mode::Equals: return v == c.threshold;
    case Condition::Mode::NotEqual: return v != c.threshold;
  }
  return false;
}

void Animator::afterAdvance(bool, float) {
  const AnimationState* now = currentState();
  for (const Transition& t : transitions_) {
    if (!t.from.empty() && t.from != current_) continue;
    // A transition to the current state or to an unknown one is passed over, and the search goes
    // on.
    if (t.to == current_ || !findState(t.to)) continue;
    // Without conditions or exit time a transition would fire every frame.
    if (t.conditions.empty() && t.exitTime < 0) continue;
    // Looping clips count on past 1, so an exit time of 1.5 on a 2 s loop waits until 3 s of
    // playback. Without a current state an exit time is never met.
    if (t.exitTime >= 0 && (!now || now->normalizedTime() < t.exitTime)) continue;
    bool all = true;
    for (const Condition& c : t.conditions) all = all && holds(c);
    if (!all) continue;
    // Triggers are cleared only once the whole transition has passed, so one tested by a failed
    // transition stays set for later ones.
    for (const Condition& c : t.conditions) {
      auto it = parameters_.find(c.parameter);
      if (it != parameters_.end() && it->second.type == ParameterType::Trigger) it->second.number = 0;
    }
    CrossFade(t.to, t.duration, 0);
    // The pose of this step was written before the switch, so it is sampled again with the new
    // weights and times.
    samplePose();
    return;
  }
}

}  // namespace engine
