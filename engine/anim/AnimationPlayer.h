#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventHandlers.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/PoseBlender.h"
#include "engine/anim/WrapMode.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationClip;

// What Animation and Animator share: clip states, weight fades, posing the
// object's transforms, and calling event handlers. The AnimationSystem steps
// every enabled player in the frame's animation stage:
//   1. playing states advance (a state started during this frame waits for
//      the next, so a clip ends exactly its length after it was started);
//   2. fades move their weights;
//   3. the blended pose is written to the transforms;
//   4. one-shot clips that reached their end stop and rewind, faded-out ones too;
//   5. the player's own follow-up (queued clips, state transitions);
//   6. the events passed in this step are called, in time order.
// Events fire once per pass, however long the frame: a frame that steps over
// an event, or over several loops, calls it for each pass it crossed.
//
// Handlers: a component of the same object registers a function name
//   animation->AddEventHandler("PlayFallBody1", [this] { PlayFallBody1(); }, this);
// Events nobody registered go to the AnimationSystem's router (the scene
// layer may route them to bindable operations by name), else they are
// reported once as a warning.
class AnimationPlayer : public Component {
 public:
  using EventHandler = std::function<void(const AnimationEvent&)>;

  AnimationPlayer();
  ~AnimationPlayer() override;

  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  void AddEventHandler(const std::string& function, EventHandler handler, const Component* owner = nullptr);
  void AddEventHandler(const std::string& function, std::function<void()> handler, const Component* owner = nullptr);
  void RemoveEventHandlers(const Component* owner);

  /// Advance in real time, so the clips go on while the time scale is 0.
  bool unscaledTime = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// One animation step; called by the AnimationSystem.
  void step(float scaledDelta, float unscaledDelta);

 protected:
  AnimationState* findState(const std::string& name) const;
  AnimationState& addState(std::string name, std::shared_ptr<const AnimationClip> clip);
  bool removeState(const std::string& name);
  const std::vector<std::unique_ptr<AnimationState>>& allStates() const { return states_; }
  bool anyEnabled() const;

  /// Enables the state (without rewinding it); it advances from the next step on.
  void startState(AnimationState& s);
  /// Disables and rewinds the state; its weight drops to 0 at once.
  void stopState(AnimationState& s);
  /// Moves the weight to `target` at a rate of one per `seconds`.
  void fadeState(AnimationState& s, float target, float seconds, bool stopWhenFaded);
  /// Moves a state started inside step 5 by the time left over in this frame.
  void advanceStarted(AnimationState& s, float seconds);
  void samplePose();

  /// A clip by name from the world's clip library; logs when missing.
  std::shared_ptr<const AnimationClip> loadClip(const std::string& name);
  long frameNow() const;

  /// Step 5. `leftover`: seconds past the end of the one-shot clips that ended in this step.
  virtual void afterAdvance(bool anyEnded, float leftover) {}
  /// Multiplies the frame time (the Animator's playback speed).
  virtual float timeFactor() const { return 1; }
  /// The wrap mode of states whose clip says Default.
  virtual WrapMode defaultWrap() const { return WrapMode::Once; }

 private:
  void fireEvents(std::vector<AnimationEvent>& events);
  void bind(AnimationState& s);

  std::vector<std::unique_ptr<AnimationState>> states_;
  AnimationEventHandlers handlers_;
  PoseBlender blender_;
  std::vector<AnimationEvent> fired_;
  std::set<std::string> reportedUnhandled_;
  bool registered_ = false;
};

}  // namespace engine
