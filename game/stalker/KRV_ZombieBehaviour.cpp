#include "game/stalker/KRV_ZombieBehaviour.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_HiddenElement.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/links/StalkerLink.h"
#include "game/links/GrellDoorLink.h"
#include "game/links/GrellRitualLink.h"
#include "game/stalker/GrellStalkerLink.h"
#include "game/stalker/KRV_PushBehaviour.h"
#include "game/links/DoorStalkerLink.h"
#include "game/world/KRV_PositionsController.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/KRV_TouchableElement.h"

namespace game {

KRV_ZombieBehaviour* KRV_ZombieBehaviour::instance = nullptr;

namespace {

// Used for the player's distance when the scene has no player, so that no
// reach, sight or catch ever applies. [Units: m]
constexpr float kNoPlayerDistance = 1.0e4f;
/// Shove of a loose body that is not a pushable prop, per kilogram. [Units: m/s]
constexpr float kShoveFactor = 5.0f;
/// Bodies this fast are already moving and are not shoved again. [Units: m/s]
constexpr float kShoveMaxSpeed = 0.3f;

bool isOneOf(GrellState s, std::initializer_list<GrellState> states) {
  return std::find(states.begin(), states.end(), s) != states.end();
}

}  // namespace

KRV_ZombieBehaviour::KRV_ZombieBehaviour() : link_(std::make_unique<GrellStalkerLink>(*this)) {}

KRV_ZombieBehaviour::~KRV_ZombieBehaviour() { unpublish(); }

void KRV_ZombieBehaviour::unpublish() {
  if (StalkerLink::instance == link_.get()) StalkerLink::instance = nullptr;
  if (DoorStalkerLink::instance == link_.get()) DoorStalkerLink::instance = nullptr;
  if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- lifecycle

void KRV_ZombieBehaviour::Awake() {
  instance = this;
  StalkerLink::instance = link_.get();
  DoorStalkerLink::instance = link_.get();
}

void KRV_ZombieBehaviour::Start() {
  engine::NavAgent::Start();
  Invoke("ResetGrell", kStartResetDelay, [this] { ResetGrell(); });
}

void KRV_ZombieBehaviour::OnDestroy() { unpublish(); }

void KRV_ZombieBehaviour::setState(GrellState next) {
  if (next == state_) return;
  beforeState = state_;
  state_ = next;
  restartStallWatch();
  engine::EventStream::Emit(world(), "grell",
                            {{"state", grellStateName(state_)},
                             {"from", grellStateName(beforeState)},
                             {"target", grellTargetName(targetType)},
                             // A scene may hold a second copy (Ysolde): which one it is.
                             {"object", gameObject().name()}});
}

// ---------------------------------------------------------------- helpers

KRV_MyController* KRV_ZombieBehaviour::player() const { return KRV_PlayersManager::CurrentChild(); }

engine::Vec3 KRV_ZombieBehaviour::playerFeet(const KRV_MyController& p) {
  return p.feetPosition ? p.feetPosition->position() : p.transform().position();
}

engine::Vec3 KRV_ZombieBehaviour::playerEyes(const KRV_MyController& p) {
  return p.eyesTrans ? p.eyesTrans->position() : p.transform().position();
}

GrellDoorLink* KRV_ZombieBehaviour::doorOfHide(const KRV_HiddenElement* hide) {
  return hide ? dynamic_cast<GrellDoorLink*>(hide->door.get()) : nullptr;
}

engine::Vec3 KRV_ZombieBehaviour::grellFeet() const {
  return feetPosition ? feetPosition->position() : engine::NavAgent::feetPosition();
}

float KRV_ZombieBehaviour::now() const { return static_cast<float>(world().time().time()); }

float KRV_ZombieBehaviour::draw() { return world().random().value(); }

float KRV_ZombieBehaviour::GetDistanceBetween(const engine::Vec3& f, const engine::Vec3& t) {
  if (std::fabs(f.y - t.y) > kFloorHeight) return glm::length(f - t) + kOtherFloorPenalty;
  return std::hypot(f.x - t.x, f.z - t.z);
}

std::optional<engine::Vec3> KRV_ZombieBehaviour::nearestWalkable(const engine::Vec3& p, float within) const {
  const auto* surface = world().findService<engine::NavMeshSurface>();
  if (!surface || !surface->hasMesh()) return std::nullopt;
  return surface->NearestPoint(p, within);
}

bool KRV_ZombieBehaviour::castRay(const engine::Vec3& origin, const engine::Vec3& direction, float maxDistance,
                                  std::uint32_t mask, engine::RaycastHit& hit) const {
  // The rays start inside the Grell's own capsule; its body never hides what lies beyond.
  const engine::Transform& self = transform();
  for (const engine::RaycastHit& h :
       engine::PhysicsWorld::RaycastAll(world(), origin, direction, maxDistance, mask)) {
    if (h.transform && (h.transform == &self || h.transform->isChildOf(self))) continue;
    hit = h;
    return true;
  }
  return false;
}

engine::CharacterController* KRV_ZombieBehaviour::controller() const {
  return gameObject().GetComponent<engine::CharacterController>();
}

void KRV_ZombieBehaviour::standardInterruption() {
  StopRoutine("StartLookingAround");
  StopRoutine("OnSeenPlayer");
  StopRoutine("OpeningDoor");
  StopRoutine("HeardNoiseRoutine");
  StopRoutine("StartIdle");
}

void KRV_ZombieBehaviour::killTweens() { engine::Tweens::Kill(transform()); }

void KRV_ZombieBehaviour::stopVoice() {
  if (audioSource) audioSource->Stop();
}

// Steps and other one-shots share the voice's source; only the hum clip counts as the voice.
bool KRV_ZombieBehaviour::voicePlaying() const { return audioSource && audioSource->isClipPlaying(); }

void KRV_ZombieBehaviour::hum() { SetPlayingClip("tarareo" + std::to_string(world().random().range(1, 4))); }

engine::Animation* KRV_ZombieBehaviour::clipPlayer(const std::string& clip) {
  engine::Animation* a = anim.get();
  if (!a) return nullptr;
  // Clips the scene did not list are taken from the clip library on first use.
  if (!a->state(clip)) {
    if (auto loaded = world().service<engine::AnimationSystem>().clips().get(clip, &world().log()))
      a->AddClip(loaded, clip);
  }
  return a;
}

void KRV_ZombieBehaviour::crossFade(const std::string& clip) {
  if (engine::Animation* a = clipPlayer(clip)) a->CrossFade(clip);
}

void KRV_ZombieBehaviour::playClip(const std::string& clip) {
  if (engine::Animation* a = clipPlayer(clip)) a->Play(clip);
}

float KRV_ZombieBehaviour::clipLength(const std::string& clip) const {
  if (engine::Animation* a = anim.get()) {
    if (a->state(clip)) return a->clipLength(clip);
  }
  return 0;
}

std::string KRV_ZombieBehaviour::idleClipOneOrTwo() { return "KRV_idle" + std::to_string(world().random().range(1, 3)); }

void KRV_ZombieBehaviour::setModelHeight(float y) {
  if (!grellModel) return;
  engine::Vec3 p = grellModel->localPosition();
  p.y = y;
  grellModel->setLocalPosition(p);
}

void KRV_ZombieBehaviour::faceFlat(const engine::Vec3& point) {
  engine::Vec3 d = point - transform().position();
  d.y = 0;
  if (glm::dot(d, d) < 1e-10f) return;
  transform().setRotation(engine::math::lookRotation(d));
}

void KRV_ZombieBehaviour::turnToward(const engine::Vec3& direction, float seconds) {
  engine::Vec3 d = direction;
  d.y = 0;
  if (glm::dot(d, d) < 1e-10f) return;
  engine::Tweens::Rotate(transform(), engine::math::lookRotation(d), seconds);
}

// ---------------------------------------------------------------- routines by name

void KRV_ZombieBehaviour::startDoingIA() { StartRoutine("DoingIA", doingIA()); }
void KRV_ZombieBehaviour::startNoiseBehaviour() { StartRoutine("NoiseBehaviour", noiseBehaviour()); }
void KRV_ZombieBehaviour::StartIdle() { StartRoutine("StartIdle", idleRoutine()); }
void KRV_ZombieBehaviour::StartLookingAround() { StartRoutine("StartLookingAround", lookingAroundRoutine()); }
void KRV_ZombieBehaviour::StartPraying() { StartRoutine("StartPraying", prayingRoutine()); }

engine::Routine KRV_ZombieBehaviour::doingIA() {
  co_await engine::WaitForSeconds{kFirstTickDelay};
  for (;;) {
    IA();
    co_await engine::WaitForSeconds{kTickInterval};
  }
}

// A reset can arrive while the hub routines already run (the scene's own
// reset and the first day's both happen in the first second); a second copy of
// the tick or the decay would halve their periods, so the old ones go first.
void KRV_ZombieBehaviour::restartHubRoutines() {
  standardInterruption();
  StopRoutine("DoingIA");
  StopRoutine("NoiseBehaviour");
  StartIdle();
  startDoingIA();
  startNoiseBehaviour();
}

// ---------------------------------------------------------------- the AI tick

void KRV_ZombieBehaviour::IA() {
  // Switched off (the test switch disables the component): its routines outlive
  // the switch, so the tick itself stands still, or the Grell would still chase.
  if (!enabled()) return;
  if (isOneOf(state_, {GrellState::PRAYING, GrellState::ATTACK, GrellState::DEAD})) return;
  KRV_MyController* p = player();
  distanceToPlayer = p ? GetDistanceBetween(playerFeet(*p), grellFeet()) : kNoPlayerDistance;
  UpdateSpeed();
  if (!canSeePlayer && !isOneOf(state_, {GrellState::IDLE, GrellState::LOOKING_AROUND, GrellState::SEEN_PLAYER,
                                          GrellState::OPEN_DOOR, GrellState::OPENING_DOOR, GrellState::LOOKING_DOLL}))
    CheckDoorInNextNodes();
  if (!crawling()) checkCrawlEntrance(kCrawlEntranceReach);
  sightTest();
  reactToSight();
  stateAction();
}

void KRV_ZombieBehaviour::reactToSighting() {
  if (IsInPlayersFOV()) {
    StartRoutine("OnSeenPlayer", seenPlayerRoutine());
  } else {
    StartFollowingPlayer();
  }
}

void KRV_ZombieBehaviour::reactToSight() {
  const bool notChasing = state_ != GrellState::SEEN_PLAYER && state_ != GrellState::FOLLOWING_PLAYER;
  if (IsInFOV()) {
    if (canSeePlayer && notChasing) {
      reactToSighting();
    } else if (!canSeePlayer && state_ == GrellState::FOLLOWING_PLAYER && now() - timerLostSeenPlayer > 2.5f) {
      StartFollowingLastSeenPosition();
    }
  } else if (distanceToPlayer < 2.0f && canSeePlayer && notChasing) {
    reactToSighting();
  }
}

void KRV_ZombieBehaviour::hideBranch(KRV_MyController& p) {
  KRV_HiddenElement* hide = p.currentHide.get();
  if (!hide) return;
  if (hide->door) {
    // A wardrobe: the next tick walks to its door, gait unchanged.
    if (GrellDoorLink* door = doorOfHide(hide)) {
      setDoorTarget(door);
      setState(GrellState::GO_TO_DOOR);
    }
    return;
  }
  if (auto* quick = dynamic_cast<KRV_FastHide*>(hide)) {
    currentHidePositionToDiscover = quick->grellPositionDiscover;
    if (currentHidePositionToDiscover) TryToSetTargetPosition(currentHidePositionToDiscover->position());
    setState(GrellState::GO_TO_HIDE);
  }
}

void KRV_ZombieBehaviour::stateAction() {
  KRV_MyController* p = player();
  const engine::Vec3 feet = grellFeet();
  switch (state_) {
    case GrellState::FOLLOWING_PLAYER: {
      if (!p) return;
      TryToSetTargetPosition(playerFeet(*p));
      if (state_ != GrellState::FOLLOWING_PLAYER) return;
      if (legStalled(feet)) {
        giveUpWalk();
        return;
      }
      if (distanceToPlayer >= kCatchConsidered) return;
      float reach = kUnseenCatchReach;
      if (canSeePlayer) {
        reach = kSeenCatchReach;
      } else if (p->isHidden && sawPlayerHiding) {
        hideBranch(*p);
        return;
      } else if (p->standup) {
        return;
      }
      if (distanceToPlayer < reach) AttackPlayer(false);
      return;
    }
    case GrellState::GO_TO_DOOR: {
      GrellDoorLink* door = doorTarget();
      engine::Transform* enter = door ? door->GetNearestEnterPosition(feet) : nullptr;
      if (!enter) {
        // The door went away or has no enter point: nothing to walk to.
        StartIdle();
        return;
      }
      openDoorPosition = enter->position();
      TryToSetTargetPosition(openDoorPosition);
      if (state_ != GrellState::GO_TO_DOOR) return;
      if (GetDistanceBetween(openDoorPosition, feet) < 0.6f) {
        setState(GrellState::OPEN_DOOR);
      } else if (legStalled(feet)) {
        giveUpWalk();
      }
      return;
    }
    case GrellState::GO_TO_HIDE: {
      if (!currentHidePositionToDiscover) {
        StartIdle();
        return;
      }
      const engine::Vec3 spot = currentHidePositionToDiscover->position();
      TryToSetTargetPosition(spot);
      if (state_ != GrellState::GO_TO_HIDE) return;
      if (GetDistanceBetween(spot, feet) < 0.8f && p && p->isHidden) {
        AttackPlayer(true);
      } else if (legStalled(feet)) {
        giveUpWalk();
      }
      return;
    }
    case GrellState::GO_TO_PRAY: {
      if (!prayPosition) {
        StartIdle();
        return;
      }
      const engine::Vec3 spot = prayPosition->position();
      TryToSetTargetPosition(spot);
      if (state_ != GrellState::GO_TO_PRAY) return;
      if (GetDistanceBetween(spot, feet) < 0.3f) {
        StartPraying();
      } else if (legStalled(feet)) {
        giveUpWalk();
      }
      return;
    }
    case GrellState::OPEN_DOOR:
      StartRoutine("OpeningDoor", openingDoorRoutine());
      return;
    case GrellState::FOLLOWING_LAST_SEEN_POSITION: {
      TryToSetTargetPosition(targetPosition);
      const float a = GetDistanceBetween(targetPosition, feet);
      if (p && p->isHidden && sawPlayerHiding) {
        hideBranch(*p);
        return;
      }
      if (a >= 1.0f) {
        if (state_ == GrellState::FOLLOWING_LAST_SEEN_POSITION && legStalled(feet)) giveUpWalk();
        return;
      }
      const float sinceChase = now() - timerLostSeenPlayer;
      if (distanceToPlayer < 1.5f) {
        if (sinceChase <= 2.0f && p && !p->isHidden) {
          targetPosition = playerFeet(*p);
          TryToSetTargetPosition(targetPosition);
        } else if (sinceChase > 2.0f && crawling()) {
          GoToNearestRoomFromLastSeenPosition();
        } else {
          StartLookingAround();
        }
      } else if (sinceChase <= 5.0f || draw() < 0.7f) {
        GoToNearestRoomFromLastSeenPosition();
      } else {
        StartLookingAround();
      }
      return;
    }
    case GrellState::FOLLOWING_LAST_HEARD_POSITION: {
      TryToSetTargetPosition(lastNoisePosition);
      const float a = GetDistanceBetween(lastNoisePosition, transform().position());
      // A noise off the walkable floor (a bucket falling from a shelf, heard from the floor
      // above) can lie farther than the reach from every place a body can stand: standing
      // at the end of the way to it is as near as the Grell gets.
      const bool there = atWayEnd(lastNoisePosition);
      if (!p || !p->isHidden) {
        if (p && noiseDistanceToGrellAtNoiseMoment < 1.0f && !p->standup && distanceToPlayer < kSeenCatchReach) {
          AttackPlayer(false);
        } else if (a < 1.0f || there) {
          GotoNearRoom();
        }
      } else if (a < 1.5f || there) {
        StartLookingAround();
      }
      if (state_ == GrellState::FOLLOWING_LAST_HEARD_POSITION && legStalled(feet)) giveUpWalk();
      return;
    }
    case GrellState::RANDOM_WAY: {
      if (!currentRandomPoint) {
        StartIdle();
        return;
      }
      const engine::Vec3 goal = currentRandomPoint->position();
      TryToSetTargetPosition(goal);
      if (state_ != GrellState::RANDOM_WAY) return;
      if (GetDistanceBetween(goal, feet) < (crawling() ? 1.0f : 0.5f)) {
        StartIdle();
      } else if (legStalled(feet)) {
        giveUpWalk();
      }
      return;
    }
    default:
      return;
  }
}

// No walk has a deadline of its own, so a body held where the mesh says it
// can pass (an open leaf, a prop the mesh does not know) would stand in that
// state for good, a chase included. The watch is the last resort: a walk that
// makes no headway first plans afresh from where the body stands, and only
// when that does not help either is the walk given up. Only walking time
// counts: waits and turns do not.
bool KRV_ZombieBehaviour::legStalled(const engine::Vec3& feet) {
  const float t = now();
  if (!shouldMove || maxSpeed <= 0 || !canMove) {
    restartStallWatch();
    return false;
  }
  if (t - stallSince_ < kStallSeconds) return false;
  // Judged over whole spans and, toward a fixed goal, by the way left to it:
  // shoving a bin ahead, jolted forward and back by it, is no headway either.
  // A chase's goal runs, so there the body's own travel counts.
  const float remaining = remainingDistance();
  const engine::Vec3& goal = destination();
  const float travelled = std::hypot(feet.x - stallAnchor_.x, feet.z - stallAnchor_.z);
  const float closer = std::hypot(stallAnchor_.x - goal.x, stallAnchor_.z - goal.z) - std::hypot(feet.x - goal.x, feet.z - goal.z);
  const bool towardFixedGoal = state_ != GrellState::FOLLOWING_PLAYER && hasPath() && stallRemaining_ > 0;
  // A fresh path may be longer than the old one; getting nearer as the crow flies counts too.
  const float progress = towardFixedGoal ? std::max(stallRemaining_ - remaining, closer) : travelled;
  const float headway = std::max(kStallDistance, kStallPace * maxSpeed * kStallSeconds);
  stallAnchor_ = feet;
  stallRemaining_ = remaining;
  stallSince_ = t;
  if (progress > headway) {
    stallReplanned_ = false;
    return false;
  }
  if (stallReplanned_) return true;
  world().log().info(std::string("The Grell made no headway in ") + grellStateName(state_) + "; it plans its way again");
  stallReplanned_ = true;
  SearchPath();
  return false;
}

// A chase that makes no headway goes on as a lost sight does, to where the
// player was last seen; where the walk was after him (his last-seen point,
// the noise), the Grell searches about as on arriving empty-handed; any other
// walk idles.
void KRV_ZombieBehaviour::giveUpWalk() {
  world().log().info(std::string("The Grell made no headway in ") + grellStateName(state_) + "; it gives the walk up");
  if (state_ == GrellState::FOLLOWING_PLAYER) {
    StartFollowingLastSeenPosition();
  } else if (state_ == GrellState::FOLLOWING_LAST_SEEN_POSITION || state_ == GrellState::FOLLOWING_LAST_HEARD_POSITION) {
    StartLookingAround();
  } else {
    StartIdle();
  }
}

void KRV_ZombieBehaviour::restartStallWatch() {
  stallAnchor_ = grellFeet();
  stallRemaining_ = hasPath() ? remainingDistance() : 0.0f;
  stallSince_ = now();
  stallReplanned_ = false;
}

// ---------------------------------------------------------------- destinations

bool KRV_ZombieBehaviour::atWayEnd(const engine::Vec3& goal) const {
  return hasPath() && reachedEndOfPath() && glm::distance(pathGoal_, goal) < kSameGoal;
}

void KRV_ZombieBehaviour::TryToSetTargetPosition(const engine::Vec3& p) {
  const engine::Vec3 feet = grellFeet();
  if (IsWay(feet, p)) {
    SetDestination(p);
    return;
  }
  if (!nearestWalkable(p, kWalkableReach)) {
    if (state_ != GrellState::IDLE) StartIdle();
    return;
  }
  if (IsWay(feet, p)) {
    SetDestination(p);
  } else {
    StartIdle();
  }
}

bool KRV_ZombieBehaviour::IsWay(const engine::Vec3& from, const engine::Vec3& to) const {
  const auto* surface = world().findService<engine::NavMeshSurface>();
  if (!surface || !surface->hasMesh()) return true;
  return surface->IsPathPossible(from, to);
}

engine::Vec3 KRV_ZombieBehaviour::GetNearestPointToTarget(const engine::Vec3& p) const {
  return nearestWalkable(p, kWalkableReach).value_or(engine::Vec3(0, 0, 0));
}

// ---------------------------------------------------------------- gait and speed

void KRV_ZombieBehaviour::StartWalking(bool) {
  if (!crawling() && animState != ZombieAnimation::IDLE && !shouldMove) {
    crossFade(idleClipOneOrTwo());
    animState = ZombieAnimation::IDLE;
  }
  desiredAnimState = ZombieAnimation::WALK;
  needMove = true;
}

void KRV_ZombieBehaviour::StartRunning(bool) {
  if (crawling()) {
    // A low body cannot run: it stops until the next path restarts it at crawl speed.
    shouldMove = false;
  } else {
    if (animState != ZombieAnimation::IDLE && !shouldMove) {
      crossFade(idleClipOneOrTwo());
      animState = ZombieAnimation::IDLE;
    }
    desiredAnimState = ZombieAnimation::RUN;
  }
  needMove = true;
}

void KRV_ZombieBehaviour::OnPathComplete() {
  engine::NavAgent::OnPathComplete();
  pathGoal_ = destination();
  if (!needMove) return;
  shouldMove = true;
  if (crawling()) return;
  if (desiredAnimState == ZombieAnimation::WALK) {
    animState = ZombieAnimation::WALK;
    setModelHeight(kModelHeightUpright);
    crossFade("KRV_walk");
  } else if (desiredAnimState == ZombieAnimation::RUN) {
    animState = ZombieAnimation::RUN;
    setModelHeight(kModelHeightUpright);
    // There is one run clip; the draw from 1 to 1 always names it.
    crossFade("KRV_run" + std::to_string(world().random().range(1, 2)));
  }
}

void KRV_ZombieBehaviour::UpdateSpeed() {
  if (!shouldMove) {
    maxSpeed = 0;
    return;
  }
  if (!canSeePlayer && state_ == GrellState::FOLLOWING_LAST_HEARD_POSITION && distanceToPlayer > 8.0f) {
    maxSpeed = kHearingRunSpeed;
    return;
  }
  const int mode = KRV_VariablesGlobales::difficultyMode;
  if (mode < 0 || mode > 2) return;
  static constexpr float kWalk[3] = {1.0f, 1.4f, 2.0f};
  static constexpr float kRun[3] = {2.0f, 2.7f, 3.5f};
  switch (animState) {
    case ZombieAnimation::CRAWL: maxSpeed = kCrawlSpeed; break;
    case ZombieAnimation::WALK: maxSpeed = kWalk[mode]; break;
    case ZombieAnimation::RUN: maxSpeed = kRun[mode]; break;
    default: break;
  }
}

float KRV_ZombieBehaviour::CrossFadeIdle() {
  const std::string idle = "KRV_idle" + std::to_string(world().random().range(1, 4));
  setModelHeight(crawling() ? kModelHeightCrawling : kModelHeightUpright);
  const std::string clip = crawling() ? "KRV_crawl_idle" : idle;
  if (animState != ZombieAnimation::IDLE) crossFade(clip);
  return clipLength(clip);
}

void KRV_ZombieBehaviour::UpdateStandUp(bool set) {
  if (standup == set) return;
  standup = set;
  engine::CharacterController* cc = controller();
  if (set) {
    if (cc) {
      cc->height = kControllerHeightUpright;
      if (uprightRadius_ > 0) cc->radius = uprightRadius_;
    }
    transform().setPosition(transform().position() + engine::Vec3(0, kStanceShift, 0));
    if (feetPosition) feetPosition->setLocalPosition({0, -0.75f, 0});
  } else {
    if (cc) {
      cc->height = kControllerHeightLow;
      // A capsule shorter than its width is a ball as wide as the upright body,
      // too tall for a low opening; the low body is as narrow as it is short.
      uprightRadius_ = cc->radius;
      cc->radius = std::min(cc->radius, kControllerHeightLow * 0.5f);
    }
    transform().setPosition(transform().position() - engine::Vec3(0, kStanceShift, 0));
    if (feetPosition) feetPosition->setLocalPosition({0, 0, 0});
  }
}

// ---------------------------------------------------------------- body contacts

void KRV_ZombieBehaviour::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
  engine::Collider* col = hit.collider;
  if (!col || col->gameObject().compareTag("Touchable")) return;
  engine::Rigidbody* rb = col->attachedRigidbody();
  if (!rb || rb->isKinematic) return;
  if (glm::length(rb->velocity()) >= kShoveMaxSpeed) return;
  // The way it walks, not how far it got: pressed against a crate the body
  // barely moves, and that jitter would shove the crate back into it.
  engine::Vec3 push = glm::length(desiredVelocity()) > 1e-6f ? desiredVelocity() : velocity();
  const float speed = glm::length(push);
  push = speed > 1e-6f ? push / speed : engine::Vec3(0, 0, 0);
  if (auto* item = col->gameObject().GetComponent<KRV_TakeableObject>()) item->Disturb();
  if (col->gameObject().compareTag("Pushable")) {
    KRV_PushBehaviour* prop = col->gameObject().GetComponentInParent<KRV_PushBehaviour>();
    rb->AddForce(push * (prop ? prop->force : kShoveFactor), engine::ForceMode::Impulse);
    if (prop) prop->ContactWithGrell();
  } else {
    rb->AddForce(push * kShoveFactor * rb->mass, engine::ForceMode::Impulse);
  }
}

void KRV_ZombieBehaviour::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().compareTag("PrayZone")) return;
  if (prayed || canSeePlayer) return;
  if (!GrellRitualLink::instance || !GrellRitualLink::instance->CanPray()) return;
  StartGoToPray();
}

// ---------------------------------------------------------------- voice

void KRV_ZombieBehaviour::SetPlayingClip(const std::string& clip) {
  if (!audioSource) return;
  auto c = world().service<engine::AudioSystem>().clips().get(clip);
  if (!c) return;
  audioSource->setClip(c);
  audioSource->Play();
  const engine::Vec3 p = transform().position();
  engine::EventStream::Emit(world(), "sound", {{"name", clip}, {"pos", engine::EventStream::Position(p)}});
}

void KRV_ZombieBehaviour::StopPlayingClip() { stopVoice(); }

void KRV_ZombieBehaviour::PlaySound(std::shared_ptr<const engine::AudioClip> clip) {
  if (!audioSource || !clip) return;
  const std::string name = clip->name();
  audioSource->PlayOneShot(std::move(clip));
  const engine::Vec3 p = transform().position();
  engine::EventStream::Emit(world(), "sound", {{"name", name}, {"pos", engine::EventStream::Position(p)}});
}

// ---------------------------------------------------------------- entry operations

void KRV_ZombieBehaviour::StartFollowingPlayer() {
  killTweens();
  stopVoice();
  standardInterruption();
  targetType = GrellTarget::PLAYER;
  setState(GrellState::FOLLOWING_PLAYER);
  if (KRV_MyController* p = player()) targetPosition = playerFeet(*p);
  StartRunning(false);
}

void KRV_ZombieBehaviour::StartFollowingLastSeenPosition() {
  killTweens();
  stopVoice();
  standardInterruption();
  targetType = GrellTarget::LAST_SEEN_PLAYER_POSITION;
  setState(GrellState::FOLLOWING_LAST_SEEN_POSITION);
  if (KRV_MyController* p = player()) targetPosition = playerFeet(*p);
  StartRunning(false);
}

void KRV_ZombieBehaviour::StartFollowingHeardPosition() {
  killTweens();
  stopVoice();
  standardInterruption();
  targetType = GrellTarget::NOISE;
  setState(GrellState::FOLLOWING_LAST_HEARD_POSITION);
  const bool hurry = now() - timerLostSeenPlayer < 6.0f || noiseDistanceToGrellAtNoiseMoment < 8.0f ||
                     currentNoiseDistance > 15.0f || desiredAnimState == ZombieAnimation::RUN;
  if (hurry) {
    StartRunning(false);
  } else {
    StartWalking(false);
  }
}

void KRV_ZombieBehaviour::StartGoToDoor() {
  standardInterruption();
  const GrellState from = state_;
  setState(GrellState::GO_TO_DOOR);
  const bool moving = animState == ZombieAnimation::RUN || animState == ZombieAnimation::WALK || crawling();
  if (!moving) {
    bool run = false;
    if (from == GrellState::FOLLOWING_PLAYER || from == GrellState::FOLLOWING_LAST_SEEN_POSITION) {
      run = true;
    } else if (from == GrellState::FOLLOWING_LAST_HEARD_POSITION) {
      run = now() - timerLostSeenPlayer <= 5.0f;
    }
    if (run) {
      StartRunning(false);
    } else {
      StartWalking(false);
    }
  }
  needMove = true;
}

void KRV_ZombieBehaviour::StartGoToPray() {
  standardInterruption();
  targetType = GrellTarget::PRAY;
  setState(GrellState::GO_TO_PRAY);
  StartWalking(false);
  needMove = true;
}

void KRV_ZombieBehaviour::AttackPlayer(bool destroyHide) {
  if (state_ == GrellState::ATTACK) return;
  killTweens();
  StopAllRoutines();
  setState(GrellState::ATTACK);
  maxSpeed = 0;
  destroyOnAttack = destroyHide;
  emitCapture("start");
  StartRoutine("Attacking", attackingRoutine());
}

void KRV_ZombieBehaviour::ResetGrell() {
  // A day can begin while a capture is still under way (the scene's own reset
  // and the first tick come before the first day does): nothing of it may
  // outlive the reset, or its hand-over would open the revive offer in the
  // middle of the new day.
  StopRoutine("Attacking");
  CancelInvoke("Reset");
  destroyOnAttack = false;
  if (beforePlayerDiedState == GrellState::DEAD) recoverFromStunNow();
  currentNoiseDistance = 0;
  canMove = true;
  setState(GrellState::IDLE);
  animState = ZombieAnimation::IDLE;
  restartHubRoutines();
  if (!standup) UpdateStandUp(true);
  setModelHeight(kModelHeightUpright);
  if (!cantAttack && KRV_PositionsController::instance) {
    if (engine::Transform* spot = drawResetSpot()) {
      Teleport(spot->position() + engine::Vec3(0, 0.5f, 0));
      ClearDestination();
    }
  }
}

// A random common position, as the reset asks, but one the player gets a fair
// start from: a revive keeps him where he was caught, often in a corridor
// whose centre the draw may land on, and a Grell put down beside him or in
// his sight would catch him again before he could move. A few draws are
// tried for a spot out of his sight and well away; failing that, the
// farthest one out of sight, or else the farthest.
engine::Transform* KRV_ZombieBehaviour::drawResetSpot() {
  KRV_PositionsController& areas = *KRV_PositionsController::instance;
  KRV_MyController* p = player();
  engine::Transform* best = nullptr;
  float bestScore = -1;
  for (int i = 0; i < kResetDraws; ++i) {
    engine::Transform* spot = areas.GetRandomAvailableComunPosition();
    if (!spot || !p) return spot;
    const engine::Vec3 at = spot->position();
    const float distance = GetDistanceBetween(playerFeet(*p), at);
    // Where the teleport below puts the body.
    const bool seen = playerVisibleFrom(at + engine::Vec3(0, 0.5f, 0), true, *p);
    if (!seen && distance >= kFairStartDistance) return spot;
    const float score = distance + (seen ? 0.0f : 1000.0f);
    if (score > bestScore) {
      best = spot;
      bestScore = score;
    }
  }
  return best;
}

void KRV_ZombieBehaviour::BlockGrell() {
  beforePlayerDiedState = state_;
  StopAllRoutines();
  // A frozen Grell must not wake itself: the ceiling check would stand it up
  // and start an idle, the door watchdog would start one too.
  CancelInvoke("CheckCrawling");
  CancelInvoke("FixOpeningDoor");
  setState(GrellState::NONE);
  canMove = false;
  needMove = false;
  shouldMove = false;
  if (recoverGrellEffect) recoverGrellEffect->SetActive(false);
}

void KRV_ZombieBehaviour::RecoverGrell() {
  setState(GrellState::IDLE);
  canMove = true;
  currentNoiseDistance = 0;
  restartHubRoutines();
}

void KRV_ZombieBehaviour::AfterGrellAttack() {
  setState(GrellState::IDLE);
  animState = ZombieAnimation::IDLE;
  currentNoiseDistance = 0;
  restartHubRoutines();
}

void KRV_ZombieBehaviour::emitCapture(const char* phase) {
  engine::EventStream::Emit(world(), "capture", {{"phase", phase}, {"smash", destroyOnAttack}});
}

}  // namespace game
