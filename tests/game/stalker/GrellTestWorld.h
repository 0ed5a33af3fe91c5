#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MathTypes.h"
#include "engine/core/World.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/FixedFrames.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {
class KRV_FastHide;
class KRV_GameUIController;
class KRV_MyController;
class KRV_ZombieBehaviour;
}  // namespace game

namespace test {

using GrellEvent = testsupport::RecordedEvent;

// A headless school in miniature for the Grell: a 40 × 40 m floor with the
// walkable mesh built from it, an island floor that no path reaches, the
// player's body (tag "Player"), the Grell built the way its prefab holds it,
// an area registry with common zones and a room, the progress flags, the run
// flow's panels and the named sounds. The scene is loaded as
// "KRV_School Scene", so the clip events act, and every static `instance` is
// checked clear before and after.
class GrellTestWorld {
 public:
  static constexpr float kFrame = testsupport::kFixedFrame;
  /// The island floor: walkable, but joined to nothing. [Units: m]
  static constexpr float kIslandX = 30.0f;

  struct Options {
    int difficulty = 1;
    /// Without it there is no navigation geometry, so every goal counts as reachable.
    bool navMesh = true;
    /// The run flow's controller and panels (the capture's hand-over).
    bool runFlow = false;
  };

  explicit GrellTestWorld(Options options);
  GrellTestWorld() : GrellTestWorld(Options{}) {}
  ~GrellTestWorld();

  engine::World& world() { return *world_; }
  game::KRV_ZombieBehaviour& grell() { return *grell_; }
  game::KRV_MyController& player() { return *player_; }
  game::KRV_GameUIController* ui() { return ui_; }
  engine::GameObject* revivePanel() { return revivePanel_; }
  engine::GameObject* newDayPanel() { return newDayPanel_; }
  /// The centres of the common zones, where a reset puts the Grell (raised by 0.5 m).
  const std::vector<engine::Vec3>& comunCentres() const { return comunCentres_; }

  void step(float seconds) { testsupport::stepFor(*world_, seconds); }
  /// Steps until `done` holds (true) or `maxSeconds` pass (false).
  bool stepUntil(const std::function<bool()>& done, float maxSeconds) {
    return testsupport::stepUntil(*world_, done, maxSeconds);
  }

  /// Puts the Grell's feet at `feet`, facing `yawDegrees`, with no path.
  void placeGrell(const engine::Vec3& feet, float yawDegrees = 0);
  /// Puts the player's feet at `feet`, facing `yawDegrees`.
  void placePlayer(const engine::Vec3& feet, float yawDegrees = 0);
  /// A wall box between the two given points' x range, across the floor.
  engine::GameObject* addWall(const engine::Vec3& center, const engine::Vec3& size);
  /// A quick hide whose uncover point is at `spot`.
  game::KRV_FastHide* addQuickHide(const engine::Vec3& spot);
  /// Physics queries see the poses just set.
  void sync();

  const std::vector<GrellEvent>& events() const { return events_.events(); }
  std::vector<GrellEvent> eventsNamed(const std::string& name) const { return events_.named(name); }
  /// Seconds of game time now.
  double now() const { return world_->time().time(); }

 private:
  void build();
  void buildGrell();
  void buildPlayer();
  void buildAreas();
  void buildRunFlow();

  Options options_;
  std::unique_ptr<engine::World> world_;
  testsupport::EventRecorder events_;
  game::KRV_ZombieBehaviour* grell_ = nullptr;
  game::KRV_MyController* player_ = nullptr;
  game::KRV_GameUIController* ui_ = nullptr;
  engine::GameObject* revivePanel_ = nullptr;
  engine::GameObject* newDayPanel_ = nullptr;
  std::vector<engine::Vec3> comunCentres_;
};

/// Every static instance the Grell's tests touch is null.
void expectGrellStaticsClear(const char* when);

}  // namespace test
