#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MathTypes.h"
#include "engine/core/World.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/FixedFrames.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class SceneLibrary;
class Transform;
}  // namespace engine

namespace game {
class KRV_MyController;
class KRV_OpenCloseBehaviour;
class KRV_ZombieBehaviour;
}  // namespace game

namespace doortest {

using GrellEvent = testsupport::RecordedEvent;

// A headless floor for the Grell at doors: walls and door prefabs laid out by
// the test before the navmesh is built, the Grell from its own prefab (with the
// game's clips, so "KRV_open" and "KRV_open_inside" have their real lengths), the player's body far out of sight unless placed, the named
// sounds, and the event stream recorded. The scene loads as the school, so
// clip events act.
class GrellDoorWorld {
 public:
  static constexpr float kFrame = testsupport::kFixedFrame;

  struct Options {
    int difficulty = 1;
    std::uint64_t seed = 1;
    /// Floor size. [Units: m]
    engine::Vec2 floor{24, 16};
    /// Adds walls, doors and markers before the navmesh is built.
    std::function<void(GrellDoorWorld&)> layout;
  };

  explicit GrellDoorWorld(Options options);
  ~GrellDoorWorld();

  engine::World& world() { return *world_; }
  game::KRV_ZombieBehaviour& grell() { return *grell_; }
  game::KRV_MyController& player() { return *player_; }

  // Layout, for Options::layout.
  /// A solid wall that the navmesh goes round.
  engine::GameObject* wall(const engine::Vec3& center, const engine::Vec3& size);
  /// A wall along x at `z` from `x0` to `x1` with a doorway of `gap` metres centred on `doorX`.
  void wallWithDoorway(float z, float x0, float x1, float doorX, float gap);
  /// A prefab instance; its objects exist before the navmesh is built.
  engine::GameObject* spawn(const std::string& prefab, const engine::Vec3& position,
                            const nlohmann::json& parameters = nullptr, float yawDegrees = 0);
  /// An empty marker the Grell may be sent to.
  engine::Transform* marker(const std::string& name, const engine::Vec3& position);
  game::KRV_OpenCloseBehaviour* door(engine::GameObject* root, const std::string& path = "Leaf");

  /// Puts the Grell's feet at `feet`, facing `yawDegrees`, with no path.
  void placeGrell(const engine::Vec3& feet, float yawDegrees = 0);
  /// Sends the Grell on a patrol leg to `goal`.
  void patrolTo(engine::Transform& goal);
  engine::Vec3 grellFeet() const;

  void step(float seconds) { testsupport::stepFor(*world_, seconds); }
  bool stepUntil(const std::function<bool()>& done, float maxSeconds) {
    return testsupport::stepUntil(*world_, done, maxSeconds);
  }
  double now() const { return world_->time().time(); }

  const std::vector<GrellEvent>& events() const { return events_.events(); }
  std::vector<GrellEvent> eventsNamed(const std::string& name) const { return events_.named(name); }
  /// The Grell's state changes, as "FROM>TO".
  std::vector<std::string> grellStates() const;
  void clearEvents() { events_.clear(); }

 private:
  void build();
  void buildGrell();
  void buildPlayer();

  Options options_;
  std::unique_ptr<engine::ComponentRegistry> registry_;
  std::unique_ptr<engine::SceneLibrary> library_;
  std::unique_ptr<engine::World> world_;
  testsupport::EventRecorder events_;
  game::KRV_ZombieBehaviour* grell_ = nullptr;
  game::KRV_MyController* player_ = nullptr;
  int spawned_ = 0;
};

/// Every static instance the Grell's door tests touch is null.
void expectGrellStaticsClear(const char* when);

}  // namespace doortest
