#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct ControllerColliderHit;

// Base of every behaviour. The world calls the lifecycle in the order of the
// frame loop: Awake once (when the object first becomes active), OnEnable /
// OnDisable on every activation change, Start before the first Update, then
// FixedUpdate (each physics step), Update, LateUpdate; OnDestroy last.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  /// The registered type name, used by scene files and the automation interface.
  virtual const char* typeName() const { return "Component"; }

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const { return *transform_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool awakened() const { return awakened_; }
  bool started() const { return started_; }
  /// Destroyed, though still in its object's list until the end of the frame.
  bool destroyed() const { return destroyed_; }

  // Named one-shot timers, scaled time.
  void Invoke(const std::string& name, float delay, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

  // Named routines; the first step runs inside StartRoutine.
  void StartRoutine(const std::string& name, Routine routine);
  void StopRoutine(const std::string& name);
  void StopAllRoutines();
  bool IsRoutineRunning(const std::string& name) const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics callbacks, delivered after each physics step.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit& hit) {}

  /// Whether the frame loop should call Update/LateUpdate/FixedUpdate at all;
  /// engine components that only hold data say no and cost nothing per frame.
  virtual bool wantsFrameCalls() const { return true; }
  /// Whether trigger and collision callbacks can do anything here; engine
  /// components that only hold data say no, so contacts with a wall cost no
  /// calls and no copy of the contact points.
  virtual bool receivesContactEvents() const { return true; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // the object's, kept here as behaviours ask for it all the time
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable was called and OnDisable not yet
  bool destroyed_ = false;
  long updateSlot_ = -1;  // index in the world's list of components with frame hooks
};

}  // namespace engine
