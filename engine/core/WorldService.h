#pragma once

namespace engine {

class World;

// Points in the frame where engine systems (physics, tweens, animation,
// audio, rendering) do their work. See World::step for the order.
enum class FrameStage {
  FrameStart,     // after input, before any fixed step
  PhysicsStep,    // once per fixed step, after FixedUpdate; also delivers contacts
  AfterUpdate,    // after Update, before timers and routines
  Tweens,         // after timers and routines
  Animation,      // after tweens; clip events fire here
  AfterLateUpdate,
  Render,
  FrameEnd,       // after deferred destruction
};

// An engine system attached to a world. Created on first use through
// World::service<T>() and ticked at the stages it asks for.
class WorldService {
 public:
  virtual ~WorldService() = default;
  virtual void tick(FrameStage stage) {}
  /// Called when the world unloads a scene, before its objects are destroyed.
  virtual void onSceneUnloading() {}
  /// Called after a scene has been loaded and awakened, before the scene-loaded callbacks.
  virtual void onSceneLoaded() {}
  /// Lower runs first within a stage.
  virtual int order() const { return 0; }
};

}  // namespace engine
