#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/nav/NavAgent.h"
#include "game/links/StalkerLink.h"
#include "game/stalker/GrellState.h"
#include "game/stalker/GrellTarget.h"
#include "game/stalker/ZombieAnimation.h"

namespace engine {
class Animation;
class AudioClip;
class AudioSource;
class CharacterController;
class GameObject;
class Text;
class Transform;
struct RaycastHit;
}  // namespace engine

namespace game {

class GrellDoorLink;
class GrellStalkerLink;
class KRV_HiddenElement;
class KRV_MyController;
struct KRV_PositionData;

// The Grell: a path agent that decides five times a second (the AI tick) and
// runs a set of named waiting routines (idle, look-about, hearing, notice,
// door, prayer, crawl, capture, recovery) that play clips, wait and hand over
// to the next state. Sight is a ray each tick; hearing is one shared noise
// level that reports add to and that decays by 0.5 per second.
//
// Other code reaches it through `instance` (tested for presence); the player
// side sees it through StalkerLink, which it publishes while it lives.
class KRV_ZombieBehaviour : public engine::NavAgent {
 public:
  static KRV_ZombieBehaviour* instance;
  /// Set by the revive flow before the player restarts; the player's start reads and clears it.
  /// The Grell itself never reads it. One flag with the player side's.
  static inline bool& Isrevive = StalkerLink::Isrevive;

  // ---- Tuning the behaviour is defined by. [Units: m, s, m/s]
  /// First tick after a (re)start, then one every kTickInterval.
  static constexpr float kFirstTickDelay = 0.1f;
  static constexpr float kTickInterval = 0.2f;
  static constexpr float kStartResetDelay = 0.1f;
  /// Heights differing by more than this count as another floor.
  static constexpr float kFloorHeight = 1.5f;
  static constexpr float kOtherFloorPenalty = 5.0f;
  /// A goal farther than this from every walkable point cannot be reached.
  static constexpr float kWalkableReach = 0.6f;
  /// Goals this close are one goal to a planned way. [Units: m]
  static constexpr float kSameGoal = 0.1f;
  static constexpr float kSeenCatchReach = 1.2f;
  static constexpr float kUnseenCatchReach = 0.7f;
  static constexpr float kCatchConsidered = 5.0f;
  static constexpr float kNoiseLevelMax = 50.0f;
  static constexpr float kNoiseDecayPerSecond = 0.5f;
  static constexpr float kDeafToObjectsWithin = 0.8f;
  static constexpr float kDoorHeardWithin = 2.5f;
  static constexpr float kFovDegrees = 90.0f;
  static constexpr float kPlayersFovDegrees = 70.0f;
  static constexpr float kModelHeightUpright = -0.86f;
  static constexpr float kModelHeightCrawling = -0.3f;
  static constexpr float kModelHeightCapture = -0.85f;
  static constexpr float kControllerHeightUpright = 1.6f;
  static constexpr float kControllerHeightLow = 0.4f;
  static constexpr float kStanceShift = 0.5f;
  static constexpr float kCrawlSpeed = 1.2f;
  static constexpr float kHearingRunSpeed = 4.0f;
  static constexpr float kCrawlEntranceReach = 0.6f;
  static constexpr float kPrayingSeconds = 20.0f;
  /// A walk (a chase included) whose body has covered less than kStallPace of its pace, and
  /// at least kStallDistance, in kStallSeconds while it should be walking makes no headway:
  /// it is planned again, and given up when that does not help (something the mesh does not
  /// know holds the body).
  static constexpr float kStallDistance = 0.25f;
  static constexpr float kStallPace = 0.2f;
  static constexpr float kStallSeconds = 4.0f;
  /// A reset puts the Grell at least this far from the player and out of his
  /// sight when one of kResetDraws draws of a common position allows it. [Units: m]
  static constexpr float kFairStartDistance = 12.0f;
  static constexpr int kResetDraws = 8;
  /// The game's two scenes, where the clip events act.
  static constexpr const char* kIntroScene = "KRV_Intro";
  static constexpr const char* kSchoolScene = "KRV_School Scene";

  KRV_ZombieBehaviour();
  ~KRV_ZombieBehaviour() override;

  const char* typeName() const override { return "KRV_ZombieBehaviour"; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnPathComplete() override;
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // ---- State.
  GrellState state() const { return state_; }
  /// Records the old value in beforeState when the value changes, and reports the change.
  void setState(GrellState next);
  GrellState beforeState = GrellState::NONE;

  // ---- Operations other code calls (on `instance`).
  void ResetGrell();
  void BlockGrell();
  void RecoverGrell();
  void AfterGrellAttack();
  /// `noiseName` is accepted and ignored.
  void AddNoise(const engine::Vec3& n, float amount, const std::string& noiseName = "");
  void OnDidNoiseWithObject(const engine::Vec3& n, float amount);
  /// The player has started closing this door by hand.
  void OnUsedDoor(GrellDoorLink& door);
  /// The player is in front of the Grell.
  bool IsInFOV();
  /// The Grell is inside the player's view cone.
  bool IsInPlayersFOV() const;
  /// Horizontal distance, or the full distance plus 5 when the heights differ by more than 1.5 m.
  static float GetDistanceBetween(const engine::Vec3& f, const engine::Vec3& t);
  /// Knocked down; the blast point is not used.
  void StartRagDoll(const engine::Vec3& point);
  /// The game-over pose at the ritual point.
  void SetPrayingInRitual();
  /// The smash event: breaks the quick hide the player is in, then hands over.
  /// Attack event as the arms go up: plays the quick hide's own clip, if it has one.
  void LiftTarget();
  void DestroyTarget();
  /// A one-shot on the Grell's own voice.
  void PlaySound(std::shared_ptr<const engine::AudioClip> clip);
  /// Sets the voice's clip (by name) and plays it.
  void SetPlayingClip(const std::string& clip);
  void StopPlayingClip();
  /// Hands the run over to the revive offer.
  void Reset();
  void CheckCrawling();

  // ---- Navigation.
  /// Called every tick with the current goal, so a moving goal is followed.
  void TryToSetTargetPosition(const engine::Vec3& p);
  bool IsWay(const engine::Vec3& from, const engine::Vec3& to) const;
  /// The walkable point nearest to p when one lies within 0.6 m; the zero point otherwise.
  engine::Vec3 GetNearestPointToTarget(const engine::Vec3& p) const;
  /// The argument is ignored.
  void StartWalking(bool unused = false);
  void StartRunning(bool unused = false);
  void UpdateSpeed();
  /// Cross-fades an idle clip (unless already idle) and returns its length. [Units: s]
  float CrossFadeIdle();
  void UpdateStandUp(bool set);

  // ---- Entry operations of the state machine.
  void StartFollowingPlayer();
  void StartFollowingLastSeenPosition();
  void StartFollowingHeardPosition();
  /// Set the door target first.
  void StartGoToDoor();
  void StartGoToPray();
  void StartRandomWay();
  void ContinueRandomWay();
  void AttackPlayer(bool destroyHide);

  // ---- Patrol choosers. False when nothing was found (the Grell then idles and tries later).
  bool GoToComunZone(bool random);
  bool GotoNearRoom();
  bool GoToNearestRoomFromLastSeenPosition();
  bool GoToNearestRoomFromPlayer();

  // ---- Doors.
  void CheckDoorInNextNodes();
  void FixOpeningDoor();
  GrellDoorLink* doorTarget() const;
  void setDoorTarget(GrellDoorLink* door);

  // ---- Named routines, started (a further instance if one runs) and stopped by name.
  void StartIdle();
  void StartLookingAround();
  void StartPraying();

  /// One AI decision; DoingIA calls it every kTickInterval.
  void IA();

  // ---- Fields: set in the scene, or kept by the Grell and by the code that hands it its goals.
  GrellTarget targetType = GrellTarget::NONE;
  /// CRAWL means the body is low.
  ZombieAnimation animState = ZombieAnimation::NONE;
  /// Gait to use when the next path arrives (WALK or RUN).
  ZombieAnimation desiredAnimState = ZombieAnimation::NONE;
  bool needMove = false;
  /// Speed is 0 while false.
  bool shouldMove = false;
  /// Body upright; false while crawling.
  bool standup = false;
  /// Result of the last sight test.
  bool canSeePlayer = false;
  /// The Grell saw the player enter the hide he is in (written by the hiding places).
  bool sawPlayerHiding = false;
  /// Prayed once in this scene; never cleared.
  bool prayed = false;
  /// ResetGrell leaves the Grell where it stands (the intro's Grell).
  bool cantAttack = false;
  /// The capture smashes the player's quick hide.
  bool destroyOnAttack = false;
  /// Stalker distance from the player's feet to the Grell's, each tick. [Units: m]
  float distanceToPlayer = 0;
  /// Sight range; replaced per difficulty at scene start. [Units: m] [Limits: > 0]
  float distanceToSeePlayer = 10;
  /// Game time at which the last chase began. [Units: s]
  float timerLostSeenPlayer = 0;
  /// The noise level. [Limits: 0..50 after each decay step]
  float currentNoiseDistance = 0;
  /// Stalker distance to the last accepted noise when it was reported. [Units: m]
  float noiseDistanceToGrellAtNoiseMoment = 0;
  /// The player's feet, remembered for the last-seen chase.
  engine::Vec3 targetPosition{0, 0, 0};
  engine::Vec3 lastNoisePosition{0, 0, 0};
  /// Enter point of the door being approached.
  engine::Vec3 openDoorPosition{0, 0, 0};
  /// Patrol goal.
  engine::Ref<engine::Transform> currentRandomPoint;
  /// Uncover point of the player's quick hide.
  engine::Ref<engine::Transform> currentHidePositionToDiscover;
  /// Prayer point and the pose point of the game-over ritual.
  engine::Ref<engine::Transform> prayPosition;
  engine::Ref<engine::Transform> ritualPrayPosition;
  engine::Ref<engine::Transform> eyesTrans;
  /// Local (0, -0.75, 0) upright, (0, 0, 0) crawling; distances are measured from it.
  engine::Ref<engine::Transform> feetPosition;
  /// Where the player's camera turns when caught.
  engine::Ref<engine::Transform> yaw;
  /// The visual model; its local height follows the stance.
  engine::Ref<engine::Transform> grellModel;
  engine::Ref<engine::Animation> anim;
  /// The Grell's own voice: humming and one-shots.
  engine::Ref<engine::AudioSource> audioSource;
  std::uint32_t layersToCheckifSeePlayer = 0xFFFFFFFFu;
  std::uint32_t layersToCheckCrawlEntrance = 0xFFFFFFFFu;
  std::uint32_t layersToCheckCrawling = 0xFFFFFFFFu;
  /// Effect shown under the Grell while it prays or gets up.
  engine::Ref<engine::GameObject> recoverGrellEffect;
  /// The note left after the prayer, and its text.
  engine::Ref<engine::GameObject> devilNote;
  engine::Ref<engine::Text> devilNoteTxt;
  /// Objects carrying the code pad, the start room's trap door and the strong-box key (their links).
  engine::Ref<engine::GameObject> codeBehaviour;
  engine::Ref<engine::GameObject> initialTrapDoor;
  engine::Ref<engine::GameObject> strongboxKey;
  ZombieAnimation beforeExplodeANim = ZombieAnimation::NONE;
  GrellState beforePlayerDiedState = GrellState::NONE;
  /// Last result of IsInFOV.
  bool isInFov = false;

 private:
  // Routines.
  void startDoingIA();
  void startNoiseBehaviour();
  void restartHubRoutines();
  engine::Routine doingIA();
  engine::Routine noiseBehaviour();
  engine::Routine idleRoutine();
  engine::Routine lookingAroundRoutine();
  engine::Routine heardNoiseRoutine();
  engine::Routine seenPlayerRoutine();
  engine::Routine prayingRoutine();
  engine::Routine openingDoorRoutine();
  engine::Routine crawlRoutine();
  engine::Routine endCrawlRoutine();
  engine::Routine attackingRoutine();
  engine::Routine finishRagDollRoutine();

  // The tick's steps.
  void sightTest();
  void reactToSight();
  void reactToSighting();
  void stateAction();
  void hideBranch(KRV_MyController& player);
  void checkCrawlEntrance(float reach);
  /// True when the walk of the current state has stalled (and restarts the watch otherwise).
  bool legStalled(const engine::Vec3& feet);
  /// The body stands at the end of a way planned to `goal`: no walkable place lies nearer.
  bool atWayEnd(const engine::Vec3& goal) const;
  void restartStallWatch();
  void giveUpWalk();
  engine::Transform* drawResetSpot();
  /// The sight ray of a body standing at `body` (upright or low) reaches the player.
  bool playerVisibleFrom(const engine::Vec3& body, bool upright, const KRV_MyController& player) const;

  // Choosers.
  bool goToPoint(const engine::Vec3& q, engine::Transform* point, int retries);
  bool goToComunZone(bool random, int retries);
  bool goToRoom(const KRV_PositionData* room, bool startRoomRule);
  void chooseOrIdle(bool found);

  // Helpers.
  KRV_MyController* player() const;
  static engine::Vec3 playerFeet(const KRV_MyController& player);
  static engine::Vec3 playerEyes(const KRV_MyController& player);
  static GrellDoorLink* doorOfHide(const KRV_HiddenElement* hide);
  engine::Vec3 grellFeet() const;
  bool crawling() const { return animState == ZombieAnimation::CRAWL; }
  float now() const;
  float draw();
  std::optional<engine::Vec3> nearestWalkable(const engine::Vec3& p, float within) const;
  /// The first collider on the ray that is not part of the Grell itself.
  bool castRay(const engine::Vec3& origin, const engine::Vec3& direction, float maxDistance, std::uint32_t mask,
               engine::RaycastHit& hit) const;
  engine::CharacterController* controller() const;
  void standardInterruption();
  void killTweens();
  void stopVoice();
  bool voicePlaying() const;
  void hum();
  /// The animation player with `clip` loaded into it, or null without one.
  engine::Animation* clipPlayer(const std::string& clip);
  void crossFade(const std::string& clip);
  void playClip(const std::string& clip);
  float clipLength(const std::string& clip) const;
  std::string idleClipOneOrTwo();
  void setModelHeight(float y);
  void faceFlat(const engine::Vec3& point);
  void turnToward(const engine::Vec3& direction, float seconds);
  void recoverFromStunNow();
  void dropKey();
  void emitCapture(const char* phase);
  void unpublish();

  GrellState state_ = GrellState::NONE;
  /// The body's radius while upright, kept while it is low. [Units: m]
  float uprightRadius_ = 0;
  /// Where and when the current walk last made headway; restarted with every state change.
  engine::Vec3 stallAnchor_{0, 0, 0};
  float stallSince_ = 0;
  /// The way left along the path when the watch's span began. [Units: m]
  float stallRemaining_ = 0;
  /// The current stall has already been answered with a fresh path.
  bool stallReplanned_ = false;
  /// The destination the current path was planned to.
  engine::Vec3 pathGoal_{0, 0, 0};
  engine::Ref<engine::Component> doorTarget_;
  std::unique_ptr<GrellStalkerLink> link_;
};

}  // namespace game
