#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class CharacterController;
class Text;
class Transform;
}  // namespace engine

namespace game {

class KRV_GameUIController;
class KRV_HiddenElement;
class KRV_PlayerMovement;
class KRV_TakeableObject;
class KRV_TouchableElement;

// The player's state: what is in hand, whether and where the player hides,
// the tension music when the Grell is seen, the start-of-day message and the
// fall into a hole. The control half (ray, control start, stance, shove) is
// KRV_PlayerController, which derives from this.
class KRV_MyController : public engine::Component {
 public:
  // Stance geometry. [Units: m]
  static constexpr float kStandHeight = 1.35f;
  static constexpr float kCrouchHeight = 0.4f;
  static constexpr float kStandEyesY = 0.6f;
  static constexpr float kCrouchEyesY = 0.1f;
  static constexpr float kStandFeetY = -0.6f;
  static constexpr float kCrouchFeetY = -0.15f;
  /// How far the body moves when the stance is toggled. [Units: m]
  static constexpr float kStanceShift = 0.6f;
  /// No action is offered this long after one. [Units: s]
  static constexpr float kActionPause = 0.5f;

  const char* typeName() const override { return "KRV_MyController"; }

  void Awake() override;
  void Start() override;
  void Update() override { DoUpdate(); }

  // Control, overridden by the player's controller.
  virtual void BackToControlling() {}
  virtual void StartControlling() {}
  virtual void StopControlling() {}
  /// The per-frame state logic: the carried object and the tension music.
  virtual void DoUpdate();
  virtual void UpdateStandUp() {}
  virtual void UpdateStandUp(bool set) {}
  virtual void BlockPlayer() {}

  void CanCheckAction() { canCheckAction = true; }
  /// Nothing of `techo` within 1 m above the body.
  bool CanStandup();
  void OnStartWalking();
  void IsWalking();
  void OnStopWalking();

  // Carrying.
  void TakeItem(KRV_TakeableObject* obj);
  /// A puzzle consumed the carried object.
  void OnObjectUsed();

  // Hiding.
  void IsHidden();

  // Tension music.
  void CanPlayTensionAgain() { canPlayTensionSound = true; }
  void OnSeenBetween();
  void CheckMusicHidden();
  /// `clip` is a clip name; plays from the start at volume 1.
  void SetPlayingClip(const std::string& clip);
  /// Fades the tension music out over 1 s, then stops it.
  void StopPlayingClip();
  void OnFinishPersecution() { StopPlayingClip(); }

  void StartMessage();
  void FallHole();

  // ---- Scene fields.
  /// The walker; its currentControl tells touch from mouse-and-keyboard play.
  engine::Ref<KRV_PlayerMovement> movement;
  /// Layers the interaction ray tests.
  std::uint32_t touchableLayer = 0;
  /// What the ray last accepted; kept when the ray loses it (see hasTouchableInFront).
  engine::Ref<KRV_TouchableElement> current;
  engine::Ref<KRV_TakeableObject> objectOnHand;
  /// The ray points at an interactive object this frame.
  bool hasTouchableInFront = false;
  engine::Ref<engine::Text> touchingItemNameTxt;
  engine::Ref<engine::Text> actionNameTxt;
  bool hasObjectOnHand = false;
  /// False for half a second after each action.
  bool canCheckAction = true;
  /// Eye point; its local height follows the stance.
  engine::Ref<engine::Transform> eyesTrans;
  bool standup = true;
  /// Hand point for carried objects.
  engine::Ref<engine::Transform> objectPosition;
  /// Foot point; its local height follows the stance; the Grell measures distances to it.
  engine::Ref<engine::Transform> feetPosition;
  bool isHidden = false;
  engine::Ref<KRV_HiddenElement> currentHide;
  /// Layers tested when a carried object is dropped.
  std::uint32_t elevatorLayer = 0;
  /// The camera rig; it takes the eyes' place whenever the stance changes.
  engine::Ref<engine::Transform> cam;
  /// The body; taken from this object at creation.
  engine::Ref<engine::CharacterController> controller;
  /// Body speed in the previous frame. [Units: m/s]
  float lastVelocity = 0;
  engine::Ref<engine::Transform> playerStartPosition;
  engine::Ref<engine::Transform> playerStartPositionIntro;
  /// The start room's door (a door touchable).
  engine::Ref<KRV_TouchableElement> startRoomDoor;
  /// Source of the tension music.
  engine::Ref<engine::AudioSource> source;
  bool knowsGrellFollowsHim = false;
  bool canPlayTensionSound = false;
  /// Caught by the Grell; cleared when control starts.
  bool dead = false;
  /// Ceiling layers: the stand-up test and the drop test.
  std::uint32_t techo = 0;
  /// Tension clips, by name.
  std::string persecutionClip;
  std::string heartClip;
  /// Line-of-sight layers from a hiding place to the Grell.
  std::uint32_t canSeeGrellFromHide = 0;
  /// No ray, no per-frame logic, and every action button refuses.
  bool blocked = false;

 protected:
  /// The HUD of this scene, or null.
  KRV_GameUIController* hud();
  /// Hides the interaction marker, the release, stand-up, action and quick-hide buttons and the stick.
  void hideActionControls();
  /// The main camera's transform, or null.
  engine::Transform* mainCamera() const;
  /// Where the Grell measures the player from.
  engine::Vec3 measurePoint() const;
  void applyStanceGeometry(bool standing);

 private:
  void updateCarried();
  void updateTension();
  /// The pursuit music follows the chase: it takes over from the heartbeat as the Grell closes in, and a quiet spell ends it.
  void followChase();
  /// How long nothing has hunted the player while the tension music plays. [Units: s]
  float quietSeconds_ = 0;
};

}  // namespace game
