#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"

namespace engine {

class AnimationClip;
class AnimationState;

// A small state player for the few objects that are driven by named states
// and parameters rather than by clips: each state is a clip, one state is
// current, Play and CrossFade switch, `speed` scales playback, and
// parameters (float, int, bool, trigger) are stored by name for behaviours
// to write and transitions to read. A state whose clip plays once holds its
// last frame until something switches it. Clip events call handlers as for
// Animation (see AnimationPlayer).
//
// Transitions (optional) are checked after every step, first match wins:
// from a state (or any state), when all conditions hold and, with an exit
// time, once the current state has passed that normalised time; the
// triggers they test are consumed when they fire.
//
// Scene data: `states` lists "Name" (a state playing the clip of that name)
// or "Name=clip"; `defaultState` is played when the component is first
// enabled; `speed` [Limits: any; 1 is normal, negative plays backwards].
class Animator : public AnimationPlayer {
 public:
  enum class ParameterType { Float, Int, Bool, Trigger };
  struct Condition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
  };
  struct Transition {
    std::string from;  ///< "" for any state
    std::string to;
    std::vector<Condition> conditions;
    float exitTime = -1;     ///< normalised time of the current state; negative for none
    float duration = 0.25f;  ///< cross-fade [Units: s]
  };

  const char* typeName() const override { return "Animator"; }

  std::vector<std::string> states;
  std::string defaultState;
  float speed = 1;

  void AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip);
  bool HasState(const std::string& name) const { return findState(name) != nullptr; }
  /// Switches at once. With a negative normalisedTime a state that is current goes on and
  /// another starts from its beginning.
  bool Play(const std::string& state, float normalizedTime = -1);
  /// [Units: s]
  bool CrossFade(const std::string& state, float seconds = 0.25f, float normalizedTime = -1);
  const std::string& currentStateName() const { return current_; }
  bool IsInState(const std::string& name) const { return current_ == name; }
  AnimationState* currentState() const { return current_.empty() ? nullptr : findState(current_); }
  AnimationState* state(const std::string& name) const { return findState(name); }

  // Parameters. Reading one that was never written gives 0 / false; writing one gives it
  // that type.
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  /// A trigger that is set and not yet consumed.
  bool GetTrigger(const std::string& name) const;
  bool HasParameter(const std::string& name) const { return parameters_.count(name) != 0; }

  void AddTransition(Transition transition) { transitions_.push_back(std::move(transition)); }

  void Awake() override;
  void OnEnable() override;

 protected:
  void afterAdvance(bool anyEnded, float leftover) override;
  float timeFactor() const override { return speed; }
  WrapMode defaultWrap() const override { return WrapMode::ClampForever; }

 private:
  struct Parameter {
    ParameterType type = ParameterType::Float;
    float number = 0;  ///< float, int and bool values alike
  };
  AnimationState* require(const std::string& name, const char* operation);
  void set(const std::string& name, ParameterType type, float value);
  float get(const std::string& name) const;
  bool holds(const Condition& c) const;

  std::map<std::string, Parameter, std::less<>> parameters_;
  std::vector<Transition> transitions_;
  std::string current_;
};

}  // namespace engine
