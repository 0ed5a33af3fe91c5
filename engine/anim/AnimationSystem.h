#pragma once

#include <functional>
#include <vector>

#include "engine/anim/AnimationClipLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/WorldService.h"

namespace engine {

class AnimationPlayer;
class GameObject;
class World;
struct AnimationEvent;

// Steps every enabled Animation and Animator of the world in the frame's
// animation stage (after tweens, before LateUpdate), in the order they were
// enabled, and owns the world's clip library. It runs the same with or
// without a window, so clip events keep their times in headless runs.
class AnimationSystem : public WorldService {
 public:
  /// Returns true when it delivered the event (for instance to bindable operations by name).
  using EventRouter = std::function<bool(GameObject& object, const AnimationEvent& event)>;

  explicit AnimationSystem(World& world) : world_(world) {}
  ~AnimationSystem() override;

  void tick(FrameStage stage) override;

  AnimationClipLibrary& clips() { return clips_; }
  /// For events no handler was registered for.
  void setEventRouter(EventRouter router) { router_ = std::move(router); }
  const EventRouter& eventRouter() const { return router_; }

  void add(AnimationPlayer& player);
  void remove(AnimationPlayer& player);
  std::size_t playerCount() const { return players_.size(); }

 private:
  World& world_;
  AnimationClipLibrary clips_;
  std::vector<Ref<AnimationPlayer>> players_;
  EventRouter router_;
};

}  // namespace engine
