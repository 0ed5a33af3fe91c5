#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"
#include "game/links/DoorLink.h"
#include "game/world/GrellDoorLinkAdapter.h"
#include "game/world/KRV_TouchableElement.h"
#include "game/links/KRV_objectType.h"
#include "game/world/openState.h"

namespace engine {
class AudioSource;
class CharacterController;
class Collider;
class GameObject;
class NavCut;
class OcclusionPortal;
class Transform;
}  // namespace engine

namespace game {

class KRV_MyController;

// Every door, drawer, locker, roller shutter, lever, window and oven door: a
// touchable that tweens its moving part between a closed and an open pose,
// plays its sounds, switches its navmesh cut (closed cuts nothing, so the
// Grell's paths run through the doorway; open cuts the leaf's area), makes
// noise for the Grell and can be locked. The Grell sees it through
// GrellDoorLink, the player side (hiding places, the start-room door, the
// action button) through DoorLink.
class KRV_OpenCloseBehaviour : public KRV_TouchableElement, public DoorLink, public GrellDoorLinkAdapter {
 public:
  /// Close duration when the Grell shuts a door on the player it has found hiding. [Units: s]
  static constexpr float kTrapCloseTime = 0.3f;
  /// A rattle lasts this long, and the Grell's forcing of a lock takes as long. [Units: s]
  static constexpr float kFlickSeconds = 1.5f;
  /// Doors join the registry this long after they initialise. [Units: s]
  static constexpr float kRegisterDelay = 0.5f;
  /// The falling key of the locker-code note drops this long after the note is used. [Units: s]
  static constexpr float kKeyDropDelay = 5.0f;
  /// The gun box opens this long after its key is used. [Units: s]
  static constexpr float kGunBoxOpenDelay = 1.0f;

  const char* typeName() const override { return "KRV_OpenCloseBehaviour"; }

  void Initialize() override;
  void Touched(bool byPlayer, bool trapPlayer) override;
  /// An open or close tween has ended.
  virtual void OnFinishAction();

  /// Rattle of a locked object; a rattle by the Grell forces the lock 1.5 s later (never the code door's).
  void FlickDoor(bool byPlayer) override;
  engine::Transform* GetNearestEnterPosition(const engine::Vec3& pos) const override;
  engine::Transform* GetOppositePosition(const engine::Transform* pos) const override;
  engine::Vec3 GetNoisePosition() override;
  /// A uniformly random entry of `openPositionForEnemie`; null when it has none.
  engine::Transform* GetRandomEnterPosition();
  /// Back to the starting pose and state; the random lock is drawn again.
  void Reset() override;
  /// Every collider of `colliders` solid (true) or a trigger (false).
  void SetColliders(bool s);
  /// The closing-time noise, heard only on the hardest difficulty.
  void NoiseAtClose();

  // ---- GrellDoorLink / DoorLink.
  int doorState() const override { return static_cast<int>(state); }
  KRV_objectType doorType() const override { return type; }
  engine::Transform* movingPart() const override;
  std::vector<GrellDoorLink*> otherLeaves() const override;
  bool isOpenedOrOpening() const override { return state == openState::OPENED || state == openState::OPENING; }
  bool isClosedOrClosing() const override { return state == openState::CLOSED || state == openState::CLOSING; }
  void SetStartingStateClosed() override { startingState = openState::CLOSED; }
  bool isInitialised() const override { return initialized; }
  /// The action button touches `multipleDoors` first only for a plain door, never for a subclass.
  std::vector<KRV_TouchableElement*> doorsTouchedBefore() const override;
  bool firstEnemyOpenPosition(engine::Vec3& out) const override;

  // ---- Scene fields.
  /// Selects the motion, the close duration and the sound rules.
  KRV_objectType type = KRV_objectType::DOOR;
  openState state = openState::CLOSED;
  /// The moving part; this object's own transform when not set.
  engine::Ref<engine::Transform> trans;
  /// Local Euler angles of the poses (rotating kinds). [Units: degrees]
  engine::Vec3 rotationOpened{0, 0, 0};
  engine::Vec3 rotationClosed{0, 0, 0};
  /// Open and closed coordinate of sliding kinds: local X of drawers, world Y of shutters and
  /// windows, local Y of small shutters. [Units: m]
  float openedHeight = 0;
  float closedHeight = 0;
  /// A locked object names an item that unlocks it.
  bool needObjectToOpen = false;
  /// Id of that item.
  std::int32_t neededObjectID = 0;
  /// Message term shown when the player tries the lock without its item.
  std::string needObjectKeyMessage;
  openState startingState = openState::CLOSED;
  /// A CLOSED start becomes CLOSED_BY_KEY with chance one half.
  bool canStartClosedByKey = false;
  /// Sound names; empty is silent.
  std::string audioOpen;
  std::string audioClose;
  /// The close sound plays when closing starts rather than when it ends.
  bool closeSoundOnStart = false;
  /// Open duration and the usual close duration. [Units: s] [Limits: > 0]
  float actionTime = 0.5f;
  /// Close duration of doors. [Units: s] [Limits: > 0]
  float closeTime = 0.5f;
  /// Lower bound of the amount the Grell hears when the player closes the object. [Units: m] [Limits: >= 0]
  float minHearDistance = 2;
  /// Amount of every noise the object makes, and the upper bound above. [Units: m] [Limits: >= minHearDistance]
  float maxHearDistance = 10;
  /// One or two points in front of the object where the Grell stands to open it.
  std::vector<engine::Ref<engine::Transform>> openPositionForEnemie;
  /// Size of the navmesh cut, captured from the object's NavCut at initialisation. [Units: m]
  engine::Vec2 cutRectangle{0, 0};
  /// Shutters opened whenever this object is touched.
  std::vector<engine::Ref<KRV_TouchableElement>> linkedDoors;
  /// Objects the action button touches together with this one.
  std::vector<engine::Ref<KRV_TouchableElement>> multipleDoors;
  /// The opening's occlusion portal, which the renderer culls rooms by; the object's own when not set. A door
  /// names the portal of the doorway it stands in, as the swinging leaf would carry its own portal with it.
  engine::Ref<engine::OcclusionPortal> portal;
  /// Whether the occlusion portal is open (kept without a portal too).
  bool portalOpen = false;
  /// Switched between solid and trigger while the Grell moves the object; the object's own
  /// collider is appended at initialisation.
  std::vector<engine::Ref<engine::Collider>> colliders;
  /// Easing of the open and close tweens; an empty curve means the default ease.
  engine::AnimationCurve openCurve;
  engine::AnimationCurve closeCurve;
  /// First audio source of the object or its children, taken at initialisation.
  engine::Ref<engine::AudioSource> source;
  bool initialized = false;
  /// Where the opening noise is made; the object itself when not set.
  engine::Ref<engine::Transform> noisePos;
  /// Scare prop played the first time a door opens.
  engine::Ref<engine::GameObject> JumpscareObj;
  /// Prop destroyed when the keys 152, 153 or 101010 unlock the object.
  engine::Ref<engine::GameObject> Destoryobjs;
  /// Made touchable when the gun box is unlocked.
  engine::Ref<engine::GameObject> GunObj;

 protected:
  float hearingFrom() const override { return minHearDistance; }
  float hearingTo() const override { return maxHearDistance; }
  /// The touch algorithm of a plain openable; subclasses run it after their own steps.
  void touchOpenClose(bool byPlayer, bool trapPlayer);
  void setState(openState next, bool byPlayer);
  /// Plays a named sound through `source` (a one-shot at the object) or, without one, the global player.
  void playThroughSource(const std::string& name);
  void playGlobal(const std::string& name);
  void showMessage(const std::string& term);
  engine::Transform& moving() const;

 private:
  void unlockWithHeldItem(KRV_MyController& player);
  /// The held item leaves the hand for good; the locker-code note also loses its takeable component.
  void takeHeldOutOfPlay(KRV_MyController& player, bool removeTakeable);
  void startOpening(bool byPlayer);
  void startClosing(bool byPlayer, bool trapPlayer);
  void applyPose(openState pose);
  void drawStartingLock();
  void setCut(bool open);
  void setPortal(bool open);
  void killMotion();
  /// Keeps the closing `motion` as the running one and notes who may stand in its way.
  void startMotion(engine::Tween& motion);
  /// Whether the leaf, one frame further on, would overlap a character it may not pass.
  bool motionBlocked();
  /// Holds the running motion while it is blocked.
  engine::Routine keepClearOfCharacters();

  engine::Ref<engine::NavCut> cut_;
  engine::Tween motion_;
  struct ClosedFace {
    engine::Ref<engine::Collider> box;
    /// Its centre at rest, and the side of it the motion comes from. [Units: m]
    engine::Vec3 rest;
    engine::Vec3 side;
  };
  std::vector<ClosedFace> closedFaces_;
  /// The characters of the world when the motion began.
  std::vector<engine::Ref<engine::CharacterController>> characters_;
  bool lastByPlayer_ = true;
};

}  // namespace game
