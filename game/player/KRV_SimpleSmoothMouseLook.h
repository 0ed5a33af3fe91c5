#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class KRV_FastHide;

// The look controller on the camera rig: yaw and pitch targets from drags or
// the mouse, a smoothed view, and the places the camera is parked at (hiding
// places, windows, the doll, game over) and given back from.
class KRV_SimpleSmoothMouseLook : public engine::Component {
 public:
  static KRV_SimpleSmoothMouseLook* instance;

  /// [Units: degrees]
  static constexpr float kPitchLimit = 85.0f;
  /// View of every new day: slightly down, facing into the start room. [Units: degrees]
  static constexpr float kDayStartYaw = 185.0f;
  static constexpr float kDayStartPitch = 5.0f;
  /// Blend speed of the view towards its targets. [Units: 1/s]
  static constexpr float kViewBlend = 20.0f;
  /// How fast the view turns to the Grell at a capture. [Units: s]
  static constexpr float kLookAtGrellSeconds = 0.2f;
  /// Mouse axis values below this are noise. [Units: axis]
  static constexpr float kMouseDeadZone = 0.001f;
  /// The game-over panel follows the start of the staging after this. [Units: s]
  static constexpr float kGameOverPanelDelay = 6.0f;

  const char* typeName() const override { return "KRV_SimpleSmoothMouseLook"; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;

  /// Places and turns the rig for a new day.
  void StartCamera();
  /// Adds look input; `delta` is screen movement. [Units: px]
  void DoOrbit(engine::Vec2 delta);
  /// Touch sensitivity; also stored as "sensivityFactor".
  void ChangeCameraSensivity(float v);
  void StartLookingGrell();
  void OnFallInHole();
  void HideIn(KRV_FastHide* hide);
  void HideOut(KRV_FastHide* hide);
  void OnOpenWindow(engine::Vec3 pos);
  void OnHideWindow();
  void OnUsedDoll();
  void OnFinishUsingDoll();
  void StartGameOverAnimation();

  /// The transform whose rotation is the view.
  engine::Ref<engine::Transform> camTransform;
  /// The player's body, read once for the initial yaw.
  engine::Ref<engine::Transform> player;
  /// [Units: degrees]
  float desiredX = 0;
  /// Positive looks down. [Units: degrees] [Limits: -85..85]
  float desiredY = 0;
  bool canLook = true;
  bool invertY = false;
  /// Touch sensitivity; replaced by the stored one in the school. [Units: degrees per px per s]
  float sensivityValue = 10;
  /// Mouse sensitivity. [Units: degrees per axis unit per s]
  float pcSensitivity = 100;
  /// Hand point where a carried object is held in view.
  engine::Ref<engine::Transform> itemPosition;
  /// Saved body position and rotation (Euler) and rig forward, for coming back.
  engine::Vec3 lastPos{0, 0, 0};
  engine::Vec3 playerLastDir{0, 0, 0};
  engine::Vec3 lastDirection{0, 0, 1};
  /// Object animated in the game-over staging.
  engine::Ref<engine::GameObject> gameOverAnim;
  /// Camera position inside `gameOverAnim`. [Units: m]
  engine::Vec3 offset{0, 0, 0};
  engine::Ref<engine::GameObject> tourchlight;
  engine::Ref<engine::GameObject> gameoverlight;
  engine::Ref<engine::GameObject> fireparticle;

  // Doll mode: the rig follows the doll from behind, pulled in where a wall is close.
  /// Where the rig goes when something is right behind the eye point.
  engine::Ref<engine::Transform> minZoomPosition;
  /// Start of the backwards ray, in the eye point's terms. [Units: m]
  engine::Vec3 bumperRayOffset{0, 0, 0};
  /// [Units: 1/s] [Limits: > 0]
  float zoomSpeed = 10;
  /// [Units: m] [Limits: > 0]
  float bumperDistanceCheck = 2.5f;

 private:
  bool mouseAndKeyboard() const;
  /// The controller's right stick, with its own speed and dead zone (in its own source file).
  void controllerLook();
  /// Adds to the view's targets (up is positive pitch input, as a mouse moved up) and keeps the pitch in its limits.
  void turnBy(engine::Vec2 degrees);
  engine::Transform* bodyTransform() const;
  engine::Transform* eyes() const;
  void saveView();
  void restoreView();
  void scheduleGameOverPanel();
  engine::Routine turnRig(engine::Quat target, float seconds);
};

}  // namespace game
