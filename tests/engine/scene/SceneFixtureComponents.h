/*
 * Defines the components that the scene tests load, bind and inspect: lights and a door with
 * fields of many types, a button that holds callbacks, a probe that logs its lifecycle, a
 * component whose setter can throw, and an abstract shape with one concrete kind. They do almost
 * nothing themselves; their operations change plain members or counters that a test can read
 * afterwards. The probes write to one shared static trace, which is off while its pointer is null.
 */
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
// Used below only by reference, so the header does not need the registry's definition.
class ComponentRegistry;
}

// Small components that exercise every kind of registered field, used by the
// scene tests and their fixture files under tests/data/scenes.
namespace scenetest {

enum class DoorState { OPEN, CLOSED, CLOSED_BY_KEY };

class FixtureLight : public engine::Component {
 public:
  const char* typeName() const override { return "FixtureLight"; }
  bool wantsFrameCalls() const override { return false; }
  void Toggle() { on = !on; }
  // Returns the count including this call, so the first call gives 1.
  int Ping() { return ++pings; }
  float range = 5;
  bool on = true;
  int pings = 0;
};

class FixtureSpecialLight : public FixtureLight {
 public:
  const char* typeName() const override { return "FixtureSpecialLight"; }
  float flicker = 0.5f;
};

// The initial values matter: tests compare fields that a scene leaves out with them, such as
// openAngle 90, hits 3 and label "door".
class FixtureDoor : public engine::Component {
 public:
  const char* typeName() const override { return "FixtureDoor"; }
  bool wantsFrameCalls() const override { return false; }
  // Counts every call, even on a door that is already open, so a test can tell one call from two.
  void Open() {
    state = DoorState::OPEN;
    ++opened;
  }
  // Relative, so repeated calls add up: 90 nudged by 15 is 105.
  void Nudge(float by) { openAngle += by; }
  // Both flags end up in the text: (true, true) gives "player+trap" and (false, false) gives
  // "other".
  void Touched(bool byPlayer, bool trapPlayer) { lastTouch = std::string(byPlayer ? "player" : "other") + (trapPlayer ? "+trap" : ""); }
  int Ping() { return ++pings; }
  int openedCount() const { return opened; }

  float openAngle = 90;
  int hits = 3;
  bool locked = false;
  std::string label = "door";
  engine::Vec2 size{1, 2};
  engine::Vec3 hingeOffset{0, 0, 0};
  engine::Vec4 tint{1, 1, 1, 1};
  engine::Quat closedRotation{1, 0, 0, 0};
  DoorState state = DoorState::CLOSED;
  std::vector<float> stops{0, 45};
  std::vector<DoorState> allowed;
  engine::Ref<engine::GameObject> frame;
  engine::Ref<engine::Transform> hinge;
  // May also point to a FixtureSpecialLight, since that derives from FixtureLight.
  engine::Ref<FixtureLight> lamp;
  std::vector<engine::Ref<engine::GameObject>> neighbours;
  // One bit per layer; 0 blocks on none.
  int blockers = 0;
  int kind = 0;
  int opened = 0;
  int pings = 0;
  std::string lastTouch;
};

class FixtureButton : public engine::Component {
 public:
  const char* typeName() const override { return "FixtureButton"; }
  bool wantsFrameCalls() const override { return false; }
  std::vector<std::function<void()>> onClick;
  // Empty until something is bound, and calling an empty std::function throws
  // std::bad_function_call.
  std::function<void(float)> onValueChanged;
};

// Records Awake and Start, and whether its reference was already set in Awake.
class LifecycleProbe : public engine::Component {
 public:
  const char* typeName() const override { return "LifecycleProbe"; }
  // Logs for example "A.Awake(other set)", which shows whether references were resolved before
  // Awake ran.
  void Awake() override { note(".Awake" + std::string(other ? "(other set)" : "(other null)")); }
  void Start() override { note(".Start"); }
  engine::Ref<engine::GameObject> other;
  // Not owned. Whoever sets it must reset it to null before the vector goes away, because all
  // probes write through it.
  static std::vector<std::string>* trace;

 private:
  void note(const std::string& what) {
    if (trace) trace->push_back(gameObject().name() + what);
  }
};

// A setter that fails, to show that a load failing while objects are built leaves nothing.
class ExplodingComponent : public engine::Component {
 public:
  const char* typeName() const override { return "ExplodingComponent"; }
  int fuse() const { return fuse_; }
  void setFuse(int value) {
    // Checked before the store, so a refused value leaves the old fuse in place.
    if (value < 0) throw std::runtime_error("negative fuse");
    fuse_ = value;
  }

 private:
  int fuse_ = 1;
};

// An abstract base, registered for its fields and its name only.
class FixtureShape : public engine::Component {
 public:
  virtual float volume() const = 0;
  bool solid = true;
};

class FixtureBox : public FixtureShape {
 public:
  // Runs after the base has set solid to true, so a box starts out not solid. This makes a derived
  // default differ from the base's.
  FixtureBox() { solid = false; }
  const char* typeName() const override { return "FixtureBox"; }
  float volume() const override { return edge * edge * edge; }
  float edge = 1;
};

void registerFixtureComponents(engine::ComponentRegistry& registry);

}  // namespace scenetest
