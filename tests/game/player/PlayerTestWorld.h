#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/World.h"
#include "game/links/DoorLink.h"
#include "game/links/StalkerLink.h"
#include "game/world/KRV_TouchableElement.h"
#include "tests/support/EventRecorder.h"

namespace engine {
class Animation;
class AudioClip;
class AudioSource;
class Camera;
class GameObject;
class Input;
class Rigidbody;
}  // namespace engine

namespace game {
class KRV_CameraMoveAnimation;
class KRV_GameUIController;
class KRV_Joystick;
class KRV_PlayerController;
class KRV_PlayerMovement;
class KRV_PlayersManager;
class KRV_ProgressManager;
class KRV_SimpleSmoothMouseLook;
class KRV_TakeableObject;
}  // namespace game

namespace playertest {

using engine::GameObject;
using engine::Vec3;

using testsupport::RecordedEvent;

// A Grell stand-in: its state and sight are set by the test, and every call
// the player side makes is recorded.
class FakeGrell : public engine::Component, public game::StalkerLink {
 public:
  void Awake() override { game::StalkerLink::instance = this; }
  void OnDestroy() override {
    if (game::StalkerLink::instance == this) game::StalkerLink::instance = nullptr;
  }

  Vec3 stalkerPosition() const override;
  Vec3 headPoint() const override;
  bool isInactive() const override { return inactive; }
  bool isAttacking() const override { return attacking; }
  bool hasSeenPlayer() const override { return seenPlayer; }
  bool IsInPlayersFOV() override { return inPlayersView; }
  bool IsInFOV() override { return facesPlayer; }
  bool canSeePlayer() const override { return seesPlayer; }
  bool isChasingPlayer() const override { return chasing; }
  void setSawPlayerHiding(bool saw) override { sawPlayerHiding = saw; }
  void OnDidNoiseWithObject(const Vec3& point, float distance) override { objectNoises.push_back({point, distance}); }
  void AddNoise(const Vec3& point, float amount) override { noises.push_back({point, amount}); }
  void BlockGrell() override { ++blockCalls; }
  void ResetGrell() override { ++resetCalls; }
  void SetPrayingInRitual() override { ++prayCalls; }
  void StartRagDoll(const Vec3&) override { ++ragDollCalls; }

  bool inactive = false, attacking = false, seenPlayer = false;
  bool inPlayersView = false, facesPlayer = false, seesPlayer = false;
  bool chasing = false;
  bool sawPlayerHiding = false;
  struct Noise {
    Vec3 point;
    float amount;
  };
  std::vector<Noise> objectNoises, noises;
  int blockCalls = 0, resetCalls = 0, prayCalls = 0, ragDollCalls = 0;
};

// A door stand-in with the states the player side distinguishes.
class FakeDoor : public game::KRV_TouchableElement, public game::DoorLink {
 public:
  enum class State { OPENED, OPENING, CLOSED, CLOSING };

  void Touched(bool byPlayer, bool) override {
    touches.push_back(gameObject().name());
    if (log) log->push_back(gameObject().name());
  }
  bool isOpenedOrOpening() const override { return state == State::OPENED || state == State::OPENING; }
  bool isClosedOrClosing() const override { return state == State::CLOSED || state == State::CLOSING; }
  void SetStartingStateClosed() override { startingClosed = true; }
  bool isInitialised() const override { return initialised; }
  void Reset() override { ++resets; }
  std::vector<game::KRV_TouchableElement*> doorsTouchedBefore() const override;
  bool firstEnemyOpenPosition(Vec3& out) const override;

  State state = State::OPENED;
  bool initialised = true;
  bool startingClosed = false;
  int resets = 0;
  std::vector<engine::Ref<game::KRV_TouchableElement>> leaves;
  bool plain = true;
  std::vector<std::string> touches;
  std::vector<std::string>* log = nullptr;
};

// A headless school fixture: a floor, the player's body with eyes, feet and
// walker, the camera rig with its animated holder, camera, hand and torch, the
// players manager, the HUD (canvas, stick, look area, buttons) and the run
// flow's panels, the sound and message managers, and the event stream
// recorded. The scene is named "KRV_School Scene" unless told otherwise.
class PlayerTestWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  /// Layers of the fixture.
  static constexpr int kTouchableLayer = 8;
  static constexpr int kPlayerLayer = 9;
  static constexpr int kCeilingLayer = 10;
  static constexpr int kElevatorLayer = 11;
  static constexpr int kGrellLayer = 12;
  /// Where the day starts: the body's centre and its facing. [Units: m]
  static constexpr float kStartX = 0, kStartZ = 0;
  /// Height of the standing body's centre over the floor (half its height and the skin). [Units: m]
  static constexpr float kStandY = 0.705f;

  explicit PlayerTestWorld(const std::string& sceneName = "KRV_School Scene");
  ~PlayerTestWorld();

  engine::World& world() { return *world_; }
  engine::Input& input();

  void frames(int n = 1);
  void runFor(double seconds);
  double now() const { return world_->time().time(); }
  /// Runs until a day has given control to the player and its panel lets touches through.
  void startDay();

  // Builders.
  GameObject* box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0,
                  const std::string& tag = "Untagged");
  GameObject* trigger(const std::string& name, const Vec3& position, const Vec3& size);
  /// A takeable box of edge 0.2 m and 1 kg on the touchable layer, tagged "Takeable".
  game::KRV_TakeableObject* takeable(const std::string& name, const Vec3& position, int id = 7, float scale = 1);
  FakeGrell* addGrell(const Vec3& position);
  FakeDoor* door(const std::string& name, const Vec3& position);

  /// Turns the body and view to face `point` from where the eyes are, at once.
  void lookAt(const Vec3& point);
  /// Puts the body's centre at `p` (and the rig at its eyes).
  void teleport(const Vec3& p);

  // Events.
  const std::vector<RecordedEvent>& events() const { return events_.events(); }
  std::vector<RecordedEvent> eventsOf(const std::string& name, const nlohmann::json& match = nlohmann::json::object()) const {
    return events_.named(name, match);
  }
  std::vector<std::string> soundsPlayed() const;
  void clearEvents() { events_.clear(); }

  // The pieces.
  GameObject* body = nullptr;
  game::KRV_PlayerController* player = nullptr;
  game::KRV_PlayerMovement* walker = nullptr;
  game::KRV_PlayersManager* manager = nullptr;
  GameObject* rig = nullptr;
  game::KRV_SimpleSmoothMouseLook* look = nullptr;
  game::KRV_CameraMoveAnimation* rigAnimation = nullptr;
  engine::Animation* animation = nullptr;
  GameObject* camera = nullptr;
  GameObject* hand = nullptr;
  GameObject* startPoint = nullptr;
  game::KRV_GameUIController* ui = nullptr;
  game::KRV_Joystick* stick = nullptr;
  GameObject* knob = nullptr;
  GameObject* lookArea = nullptr;
  game::KRV_ProgressManager* progress = nullptr;
  engine::AudioSource* tensionSource = nullptr;

 private:
  void build();
  GameObject* hudRect(const std::string& name, engine::Vec2 position, engine::Vec2 size, GameObject* parent = nullptr,
                      bool active = true);

  std::unique_ptr<engine::World> world_;
  std::string sceneName_;
  testsupport::EventRecorder events_;
  GameObject* canvas_ = nullptr;
};

/// A short silent clip.
std::shared_ptr<const engine::AudioClip> silentClip(const std::string& name, double seconds = 0.2);

}  // namespace playertest
