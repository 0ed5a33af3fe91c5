#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/WrapMode.h"
#include "engine/core/Object.h"

namespace engine {

class AnimationClip;
class Transform;

// One clip inside a player: its playhead, speed, blend weight and wrap mode.
// Time runs on past the length for looping and held clips (normalizedTime
// above 1 counts passes); a clip that stops is rewound to its start, and
// Play does not rewind a clip that is already playing. Set a negative speed
// and a normalised time of 1 to play a clip backwards from its end.
class AnimationState {
 public:
  AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip);
  ~AnimationState();

  const std::string& name() const { return name_; }
  const AnimationClip& clip() const { return *clip_; }
  const std::shared_ptr<const AnimationClip>& clipPointer() const { return clip_; }
  float length() const;

  /// [Units: s] Setting the time skips the events in between.
  float time() const { return static_cast<float>(time_); }
  void setTime(float seconds);
  float normalizedTime() const;
  void setNormalizedTime(float t);
  /// Playback rate; negative plays backwards. [Limits: any]
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }
  /// Blend weight. [Limits: 0..1]
  float weight() const { return weight_; }
  void setWeight(float weight);
  bool enabled() const { return enabled_; }
  /// The state's own wrap mode, else the clip's, else the player's default.
  WrapMode wrapMode() const;
  void setWrapMode(WrapMode mode) { wrapMode_ = mode; }

 private:
  friend class AnimationPlayer;
  struct Advance {
    bool ended = false;  ///< a Once clip reached its end (or its start, backwards)
    float leftover = 0;  ///< seconds of the step past that end [Units: s]
  };
  /// Moves the playhead by `dt` scaled seconds (times the speed) and appends the events passed.
  Advance advance(float dt, std::vector<AnimationEvent>& fired);
  /// The time within the clip that the pose is taken at.
  float sampleTime() const;
  void rewind();
  void collectOnce(double prev, double cur, double length, std::vector<AnimationEvent>& fired);
  void collectLoop(double prev, double cur, double length, std::vector<AnimationEvent>& fired);
  void collectPingPong(double prev, double cur, double length, std::vector<AnimationEvent>& fired);

  std::string name_;
  std::shared_ptr<const AnimationClip> clip_;
  // Summed in double like the world's clock, so a clip ends in the same frame as a wait of its length.
  double time_ = 0;
  float speed_ = 1;
  float weight_ = 0;
  bool enabled_ = false;
  WrapMode wrapMode_ = WrapMode::Default;
  WrapMode playerDefault_ = WrapMode::Once;
  // A fresh playhead (just started, rewound or moved by hand) has passed nothing yet.
  bool fresh_ = true;

  // Fading, driven by the player.
  float targetWeight_ = 0;
  float fadeRate_ = 0;  ///< weight per second; 0 means no fade [Units: 1/s]
  bool stopWhenFaded_ = false;
  long startedFrame_ = -1;
  long fadeFrame_ = -1;

  // The animated transforms, found once by path below the player's object.
  std::vector<Ref<Transform>> bindings_;
  bool bound_ = false;
};

}  // namespace engine
