#pragma once

#include <string>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

// Something the player picks up, carries in view, drops or throws. Resting:
// dynamic body, collider on, glint shown. Held: kinematic, collider off, child
// of the hand, shrunk, glint hidden. Settling: flying after a release until it
// has slowed to 0.25 m/s.
class KRV_TakeableObject : public KRV_TouchableElement {
 public:
  /// Speed below which a released object counts as resting. [Units: m/s]
  static constexpr float kSettledSpeed = 0.25f;
  /// A released object starts this far ahead of the hand. [Units: m]
  static constexpr float kReleaseAhead = 0.25f;
  /// A body slower than this does not disturb a resting item it touches. [Units: m/s]
  static constexpr float kSettlingSpeed = 0.5f;
  /// Reach of the ceiling test: closer than this the object is dropped in place. [Units: m]
  static constexpr float kCeilingReach = 0.5f;
  /// Reach of the elevator-cage test. [Units: m]
  static constexpr float kCageReach = 1.0f;
  /// Toss speed into the elevator cage. [Units: m/s]
  static constexpr float kCageTossSpeed = 3.0f;
  /// Throw speed per unit of the player's speed, and its limits. [Units: m/s]
  static constexpr float kThrowFactor = 2.5f;
  static constexpr float kMinThrowSpeed = 0.5f;
  static constexpr float kMaxThrowSpeed = 10.0f;

  const char* typeName() const override { return "KRV_TakeableObject"; }

  void Initialize() override;
  /// Pick-up; the arguments are ignored.
  void Touched(bool byPlayer, bool trapPlayer) override;
  /// Drop or throw, by what the player faces and how fast he moves.
  void Release();
  /// Drop without any push (the player was caught).
  void ReleaseOnDied();
  /// Scene scale back, collider on, no parent.
  void ResetScale();
  /// Tells the event log that a puzzle or the ending consumed the object.
  void ReportUsed() { emitItem("used"); }

  void OnCollisionEnter(const engine::Collision& collision) override;
  /// Brings the object to rest where the item deal has just put it; until
  /// something touches or strikes it, its settling contacts make no noise.
  void SettleAfterDeal();
  /// Keeps the object still until SettleAfterDeal.
  void HoldForDeal();
  /// Something moved it: its contacts are heard again.
  void Disturb() { undisturbed = false; }

  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Collider> col;
  /// Distance passed to the Grell when the object hits something. [Units: m]
  float noiseDistance = 1;
  /// The elevator cage warns about it instead of counting it.
  bool usefullItem = false;
  /// Load it adds to the elevator cage. [Units: kg] [Limits: >= 0]
  float weight = 5;
  /// Local scale at initialisation; restored whenever the object leaves the hand.
  engine::Vec3 scale{1, 1, 1};
  /// Optional glint, hidden while held or flying.
  engine::Ref<engine::GameObject> shineEffect;
  /// Collision impulse above which the object's own audio source plays. [Units: N·s]
  float minForceForPlayingSound = 1;
  /// Object-space axis turned to face along the look direction while held.
  engine::Vec3 forwardAxis{0, 0, 1};
  /// Height above the hand at which the object rides while held. [Units: m]
  float takenHeightOffset = 0;
  /// Set on the first pick-up.
  bool firstTaken = false;
  /// Lying where the item deal put it, untouched and unstruck since.
  bool undisturbed = false;

 private:
  void leaveHand();
  engine::Rigidbody* body();
  void emitItem(const char* action);
  engine::Routine Releasing();

  /// Where the object sits in the scene at start: the name the event log knows it by,
  /// wherever the hand or a container has taken it since.
  std::string scenePath_;
  bool heldForDeal_ = false;
};

}  // namespace game
