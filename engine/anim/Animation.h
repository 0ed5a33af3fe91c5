#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/WrapMode.h"

namespace engine {

class AnimationClip;
class AnimationState;

// The clip player of a single object (doors, the camera rig, the Grell's
// body): clips by name, played, cross-faded and queued, posing the object
// and its descendants and calling event handlers (see AnimationPlayer).
//
// Semantics the behaviours rely on:
// - Play(name) plays at full weight and stops every other clip at once. It
//   does not rewind a clip that is already playing; a stopped clip starts
//   from its start (or from wherever its time was set).
// - CrossFade(name, fade) fades that clip in and every other playing clip out
//   over `fade` seconds; a clip that has faded out stops and rewinds.
//   IsPlaying stays true for a clip while it fades out.
// - PlayQueued(name) starts the clip when every clip playing now has ended
//   (a looping clip never ends, so the queue waits until it is stopped or
//   replaced); the queued clip picks up the exact time left over in the frame
//   the others ended. Play, CrossFade and Stop empty the queue.
// - A Once clip that reaches its end stops and rewinds; its last frame's pose
//   stays on the transforms.
//
// Scene data: `clipNames` (resolved through the world's clip library when the
// component wakes), `defaultClip` (the clip of Play() and of
// playAutomatically; none when empty), `playAutomatically` (plays the default
// clip whenever the component is enabled and nothing plays), `wrapMode` (for
// clips whose own wrap mode is Default; Once when Default).
class Animation : public AnimationPlayer {
 public:
  enum class QueueMode {
    CompleteOthers,  ///< after every clip playing now has ended
    PlayNow,         ///< at once, as Play
  };
  /// [Units: s]
  static constexpr float kDefaultFadeLength = 0.3f;

  const char* typeName() const override { return "Animation"; }

  std::vector<std::string> clipNames;
  std::string defaultClip;
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;

  /// Adds (or replaces) a clip under `name`, or under the clip's own name.
  void AddClip(std::shared_ptr<const AnimationClip> clip, const std::string& name = "");
  void RemoveClip(const std::string& name);
  int GetClipCount() const { return static_cast<int>(allStates().size()); }
  /// The clip's state (time, speed, weight, wrap mode), or null when there is no such clip.
  AnimationState* operator[](const std::string& name) const { return findState(name); }
  AnimationState* state(const std::string& name) const { return findState(name); }
  /// Length of the named clip, 0 when unknown. [Units: s]
  float clipLength(const std::string& name) const;
  /// The default clip, or null.
  std::shared_ptr<const AnimationClip> clip() const;

  /// Plays the default clip; false when there is none.
  bool Play();
  /// False (and a warning) when there is no such clip.
  bool Play(const std::string& name);
  bool CrossFade(const std::string& name, float fadeLength = kDefaultFadeLength);
  bool PlayQueued(const std::string& name, QueueMode mode = QueueMode::CompleteOthers);
  bool CrossFadeQueued(const std::string& name, float fadeLength = kDefaultFadeLength,
                       QueueMode mode = QueueMode::CompleteOthers);
  void Stop();
  void Stop(const std::string& name);
  void Rewind();
  void Rewind(const std::string& name);
  bool IsPlaying(const std::string& name) const;
  bool isPlaying() const { return anyEnabled(); }
  /// Writes the pose of the playing clips now, without advancing time.
  void Sample() { samplePose(); }

  void Awake() override;
  void OnEnable() override;

 protected:
  void afterAdvance(bool anyEnded, float leftover) override;
  WrapMode defaultWrap() const override { return wrapMode == WrapMode::Default ? WrapMode::Once : wrapMode; }

 private:
  struct Queued {
    std::string name;
    float fade;  ///< 0: play, else cross-fade [Units: s]
  };
  AnimationState* require(const std::string& name, const char* operation);
  void playNow(AnimationState& s);
  void crossFadeNow(AnimationState& s, float fade);
  std::deque<Queued> queue_;
};

}  // namespace engine
