/*
 * Links a behaviour to its object's world. Timers and routines are held by the world's scheduler,
 * filed under this component's pointer and a name, and enabling goes through the world as well.
 * Most calls therefore need the component to be attached to an object first.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

// Reads the owner unchecked, so it cannot be used in a constructor: GameObject sets the owner only
// after the component is built.
World& Component::world() const { return gameObject_->world(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  if (gameObject_) {
    // The world makes the change for an attached component; before attachment only the flag is
    // stored.
    gameObject_->world().setComponentEnabled(*this, enabled);
  } else {
    enabled_ = enabled;
  }
}

bool Component::isActiveAndEnabled() const {
  // A destroyed component can still be reached until the frame ends, hence the separate test.
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  world().scheduler().invoke(this, name, delay, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) { world().scheduler().cancelInvoke(this, name); }
void Component::CancelInvoke() { world().scheduler().cancelAllInvokes(this); }
bool Component::IsInvoking(const std::string& name) const { return world().scheduler().isInvoking(this, name); }

void Component::StartRoutine(const std::string& name, Routine routine) {
  // An inactive object cannot run routines, as deactivation would stop them anyway.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    world().log().warning("routine '" + name + "' not started: object '" + gameObject_->name() + "' is inactive");
    return;
  }
  world().scheduler().startRoutine(this, name, std::move(routine));
}
void Component::StopRoutine(const std::string& name) { world().scheduler().stopRoutine(this, name); }
void Component::StopAllRoutines() { world().scheduler().stopAllRoutines(this); }
bool Component::IsRoutineRunning(const std::string& name) const { return world().scheduler().isRunning(this, name); }

}  // namespace engine
