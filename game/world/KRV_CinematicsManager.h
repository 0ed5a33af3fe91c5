#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
class Camera;
class GameObject;
}  // namespace engine

namespace game {

// The escape: the view glides out of the school to the cinematic camera in
// front of the gate, the gate unlocks, the cinematic camera runs off into the
// night, and the victory shot ends on the game-complete panel.
//
// Timeline from the accepted key (t = 0): the glide ends at kGlideSeconds; the
// escape shot starts when the gate's "KRV_unlock" clip has played its length
// (the glide's second overlaps it); the victory shot follows the escape clip
// less one second, so the run fades into it rather than stopping.
class KRV_CinematicsManager : public engine::Component {
 public:
  static KRV_CinematicsManager* instance;

  /// The view's glide from the player's eyes to the first shot. [Units: s]
  static constexpr float kGlideSeconds = 1.0f;
  /// Each shot hands over this long before its clip ends. [Units: s]
  static constexpr float kHandOverLead = 1.0f;
  static constexpr const char* kUnlockClip = "KRV_unlock";
  static constexpr const char* kEscapeClip = "KRV_complete_game_01";

  const char* typeName() const override { return "KRV_CinematicsManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  void PrepareExitSchoolCinematic();
  /// The glide has ended: the escape shot once the gate has unlocked.
  void DoorAnimation();
  void StartExitSchoolCinematic();
  void ShowFinish();

  /// Renders beneath the game camera until the escape shot; its object carries the escape clip.
  engine::Ref<engine::Camera> cinecamera;
  /// The player's camera, with the audio listener.
  engine::Ref<engine::Camera> gameCam;
  /// The first shot, in world terms. [Units: m, degrees]
  engine::Vec3 exitSchoolCameraPosition{0, 0, 0};
  engine::Vec3 exitSchoolCameraRotation{0, 0, 0};
  /// The gate; its default clip plays, its "KRV_unlock" clip sets the timing.
  engine::Ref<engine::Animation> gateanimation;
  /// Inactive until the end; activating it starts the victory shot.
  engine::Ref<engine::GameObject> VictoryAnimation;
  /// The scenery outside, shown for the cinematic.
  engine::Ref<engine::GameObject> outofhouse;
  /// The player's torch, hidden for the cinematic.
  engine::Ref<engine::GameObject> tourch;
  /// HUD pieces that blocking the player leaves up (the hint button, the sensitivity slider, the
  /// message line) and that would float over the shots; hidden with the crosshair.
  std::vector<engine::Ref<engine::GameObject>> hiddenDuringCinematic;

 private:
  void takeControlAway();
  void glideToFirstShot();
};

}  // namespace game
