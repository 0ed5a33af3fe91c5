#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/World.h"
#include "game/links/StalkerLink.h"
#include "game/links/DoorStalkerLink.h"
#include "game/world/KRV_TouchableElement.h"
#include "game/links/PersianaLink.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/FixedFrames.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class SceneLibrary;
}  // namespace engine

namespace game {
class KRV_MyController;
class KRV_OpenCloseBehaviour;
class KRV_TakeableObject;
}  // namespace game

namespace doortest {

using engine::Vec3;

using Event = testsupport::RecordedEvent;

// A Grell stand-in for the doors: it records the noises and the hand-closed
// doors it is told about, and says whether it is after the player.
class FakeGrell : public engine::Component, public game::StalkerLink, public game::DoorStalkerLink {
 public:
  void Awake() override;
  void OnDestroy() override;

  Vec3 stalkerPosition() const override;
  Vec3 headPoint() const override;
  bool isInactive() const override { return false; }
  bool isAttacking() const override { return false; }
  bool hasSeenPlayer() const override { return false; }
  bool IsInPlayersFOV() override { return false; }
  bool IsInFOV() override { return false; }
  bool canSeePlayer() const override { return false; }
  void setSawPlayerHiding(bool) override {}
  void OnDidNoiseWithObject(const Vec3&, float) override {}
  void AddNoise(const Vec3& point, float amount) override { noises.push_back({point, amount, now()}); }
  void BlockGrell() override {}
  void ResetGrell() override {}
  void SetPrayingInRitual() override {}
  void StartRagDoll(const Vec3&) override {}
  void OnUsedDoor(game::KRV_OpenCloseBehaviour& door) override { usedDoors.push_back(&door); }
  bool targetIsPlayer() const override { return chasing; }

  struct Noise {
    Vec3 point;
    float amount;
    double t;
  };
  std::vector<Noise> noises;
  std::vector<game::KRV_OpenCloseBehaviour*> usedDoors;
  bool chasing = false;

 private:
  double now() const;
};

// A shutter stand-in that counts how often a door asked it to open.
class FakeShutter : public game::KRV_TouchableElement, public game::PersianaLink {
 public:
  void OpenPersiana() override { ++opened; }
  int opened = 0;
};

// A headless room for doors: a floor with its navmesh, the sound and message
// managers with the door sounds, the player's body with a hand (through the
// players manager), the scene library over the game's content with the door
// prefabs, and the event stream recorded. Every static instance is checked
// clear before and after.
class DoorTestWorld {
 public:
  static constexpr float kFrame = testsupport::kFixedFrame;

  struct Options {
    int difficulty = 1;
    bool grell = true;
    std::uint64_t seed = 1;
  };

  explicit DoorTestWorld(Options options);
  DoorTestWorld() : DoorTestWorld(Options{}) {}
  ~DoorTestWorld();

  engine::World& world() { return *world_; }
  game::KRV_MyController& player() { return *player_; }
  FakeGrell* grell() { return grell_; }
  engine::SceneLibrary& library() { return *library_; }

  /// A prefab instance at `position`; fails the test when it cannot be made.
  engine::GameObject* spawn(const std::string& prefab, const Vec3& position, const nlohmann::json& parameters = nullptr,
                            const nlohmann::json& overrides = nullptr, float yawDegrees = 0);
  /// The openable of a prefab instance (on the object at `path` below its root).
  game::KRV_OpenCloseBehaviour* door(engine::GameObject* root, const std::string& path = "Leaf");
  /// A door from the Door prefab, started (initialised) and ready.
  game::KRV_OpenCloseBehaviour* makeDoor(const nlohmann::json& parameters = nlohmann::json::object(),
                                         const Vec3& position = {0, 0, 0});
  /// A takeable item with `id`, put straight into the player's hand.
  game::KRV_TakeableObject* holdItem(int id, const std::string& name = "Key");

  void step(float seconds) { testsupport::stepFor(*world_, seconds); }
  void frames(int n = 1);
  bool stepUntil(const std::function<bool()>& done, float maxSeconds) {
    return testsupport::stepUntil(*world_, done, maxSeconds);
  }
  double now() const { return world_->time().time(); }

  const std::vector<Event>& events() const { return events_.events(); }
  std::vector<Event> eventsNamed(const std::string& name) const { return events_.named(name); }
  std::vector<std::string> messages() const;
  std::vector<std::string> sounds() const;
  /// Door state changes of one object, as "FROM>TO by".
  std::vector<std::string> doorChanges(const std::string& objectPath) const;
  void clearEvents() { events_.clear(); }

 private:
  void build();

  Options options_;
  std::unique_ptr<engine::ComponentRegistry> registry_;
  std::unique_ptr<engine::SceneLibrary> library_;
  std::unique_ptr<engine::World> world_;
  testsupport::EventRecorder events_;
  game::KRV_MyController* player_ = nullptr;
  FakeGrell* grell_ = nullptr;
  int spawned_ = 0;
};

/// Every static instance these tests touch is null.
void expectStaticsClear(const char* when);

}  // namespace doortest
