// KRV_ZombieBehaviour: the capture and its hand-over to the run flow,
// smashing a quick hide, crawling through low openings, and the stun.

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_HiddenElement.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/links/GrellKeyLink.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

namespace {

/// The capture's first step: the player frozen, the Grell turning to him. [Units: s]
constexpr float kCaptureLead = 0.5f;
/// A standing capture reaches the revive offer this long after its attack clip:
/// a second of idling, then the scheduled hand-over. [Units: s]
constexpr float kStandingIdleAfterAttack = 1.0f;
constexpr float kStandingHandOver = 2.0f;
constexpr float kCrawlingHandOver = 0.2f;
/// The smashed hide is removed this long after the blow. [Units: s]
constexpr float kHideRemoval = 0.5f;
/// Ceiling tests while crawling. [Units: s]
constexpr float kFirstCeilingCheck = 2.0f;
constexpr float kCeilingRecheck = 0.5f;
constexpr float kCeilingReach = 1.0f;

void setSkipIntroHidden() {
  if (KRV_GameUIController::instance && KRV_GameUIController::instance->SkipIntro)
    KRV_GameUIController::instance->SkipIntro->SetActive(false);
}

bool inIntro() { return KRV_PlayerController::currentscanename == KRV_ZombieBehaviour::kIntroScene; }

}  // namespace

// ---------------------------------------------------------------- capture

engine::Routine KRV_ZombieBehaviour::attackingRoutine() {
  if (inIntro()) setSkipIntroHidden();
  // A ceiling check still pending from a crawl could start EndCrawl and raise the body
  // mid-capture. The stance is read again after each wait below, so that would also switch the
  // clips.
  CancelInvoke("CheckCrawling");
  canMove = false;
  KRV_MyController* p = player();
  if (p) p->OnFinishPersecution();
  KRV_AudioManager::Play("scream");
  if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->HideMessage();
  shouldMove = false;
  needMove = false;
  if (p) {
    p->dead = true;
    p->BlockPlayer();
    if (p->movement) p->movement->setEnabled(false);
    // The object is released before the flag is cleared, and the flag is cleared even when no
    // object is set.
    if (p->hasObjectOnHand) {
      if (p->objectOnHand) p->objectOnHand->ReleaseOnDied();
      p->hasObjectOnHand = false;
    }
  }
  if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->StartLookingGrell();
  // A crawling Grell keeps its clip and low model height until the attack clip starts.
  if (!crawling()) {
    crossFade(idleClipOneOrTwo());
    setModelHeight(kModelHeightCapture);
  }
  if (p) faceFlat(p->transform().position());
  co_await engine::WaitForSeconds{kCaptureLead};

  // Looked up again because the player or his hide may have changed during the wait.
  p = player();
  KRV_HiddenElement* hide = p ? p->currentHide.get() : nullptr;
  // Only a hide without a door is smashed. Any such hide sets the flag, but only a quick hide with
  // a camera point also turns the Grell toward it.
  if (p && p->isHidden && hide && !hide->door) {
    destroyOnAttack = true;
    if (auto* quick = dynamic_cast<KRV_FastHide*>(hide); quick && quick->camPosition)
      faceFlat(quick->camPosition->position());
  }
  const std::string attack = crawling() ? "KRV_crawl_attack" : "KRV_attack";
  crossFade(attack);
  // Waiting for the clip's own length lets its lift and smash events act before the flag is tested
  // below.
  co_await engine::WaitForSeconds{clipLength(attack)};

  crossFade(crawling() ? "KRV_crawl_idle" : idleClipOneOrTwo());
  // Scheduling Reset here as well would open the revive panel a second time.
  if (destroyOnAttack) {
    // The clip's smash event has already handed the run over.
    if (inIntro()) setSkipIntroHidden();
    co_return;
  }
  if (crawling()) {
    crossFade("KRV_crawl_idle");
    Invoke("Reset", kCrawlingHandOver, [this] { Reset(); });
    if (inIntro()) setSkipIntroHidden();
    co_return;
  }
  crossFade(idleClipOneOrTwo());
  co_await engine::WaitForSeconds{kStandingIdleAfterAttack};
  Invoke("Reset", kStandingHandOver, [this] { Reset(); });
  if (inIntro()) setSkipIntroHidden();
}

void KRV_ZombieBehaviour::Reset() {
  emitCapture("hand_over");
  if (KRV_GameUIController::instance) KRV_GameUIController::instance->ShowRevivePanel();
}

// The hide's own clip (a bed tipped away, a curtain torn down) shows the
// blow coming; without one the hide simply stands until it is smashed.
void KRV_ZombieBehaviour::LiftTarget() {
  // Without a smash the event does nothing, so the same attack clip also serves captures in the
  // open.
  if (!destroyOnAttack) return;
  KRV_MyController* p = player();
  KRV_HiddenElement* hide = p ? p->currentHide.get() : nullptr;
  if (!hide) return;
  if (auto* clip = hide->gameObject().GetComponent<engine::Animation>()) clip->Play();
}

// The hide stays in the world for another half second, but the player's reference to it is dropped
// at once, so nothing reaches through him to an object awaiting removal. The hand-over follows
// even when there is no player or hide.
void KRV_ZombieBehaviour::DestroyTarget() {
  if (!destroyOnAttack) return;
  KRV_AudioManager::Play("destroyHide");
  if (KRV_MyController* p = player()) {
    if (KRV_HiddenElement* hide = p->currentHide.get()) world().Destroy(&hide->gameObject(), kHideRemoval);
    p->currentHide = nullptr;
  }
  Reset();
}

// ---------------------------------------------------------------- crawling

void KRV_ZombieBehaviour::checkCrawlEntrance(float reach) {
  // The ray starts 1 m above the body's position and drops one metre for each metre forward, so it
  // meets low openings just ahead rather than walls at head height.
  const engine::Vec3 origin = transform().position() + engine::Vec3(0, 1, 0);
  const engine::Vec3 direction = transform().forward() - engine::Vec3(0, 1, 0);
  engine::RaycastHit hit;
  if (!castRay(origin, direction, reach, layersToCheckCrawlEntrance, hit)) return;
  if (!hit.gameObject || !hit.gameObject->compareTag("CrawlEntrance")) return;
  // Starting a routine by name adds a further instance if one runs, so the old one is stopped
  // first to keep two crawls from overlapping.
  StopRoutine("StartCrawl");
  StartRoutine("StartCrawl", crawlRoutine());
  // crawling() reads this value, so the Grell counts as low from here on, although its model and
  // body are lowered only 0.3 s into the routine.
  animState = ZombieAnimation::CRAWL;
}

// Stops the routines that would compete for clips and movement, then lowers the body in steps:
// idle for 0.3 s, crawl clip and low stance, and movement wanted again at 1.0 s. The first ceiling
// test comes 2 s later, 3.0 s after the start.
engine::Routine KRV_ZombieBehaviour::crawlRoutine() {
  StopRoutine("StartLookingAround");
  StopRoutine("OpeningDoor");
  StopRoutine("HeardNoiseRoutine");
  StopRoutine("StartIdle");
  StopRoutine("OnSeenPlayer");
  shouldMove = false;
  needMove = false;
  CrossFadeIdle();
  animState = ZombieAnimation::CRAWL;
  co_await engine::WaitForSeconds{0.3f};
  crossFade("KRV_crawl");
  setModelHeight(kModelHeightCrawling);
  UpdateStandUp(false);
  co_await engine::WaitForSeconds{0.7f};
  // Clearing any earlier check keeps a single chain of ceiling tests running.
  CancelInvoke("CheckCrawling");
  Invoke("CheckCrawling", kFirstCeilingCheck, [this] { CheckCrawling(); });
  needMove = true;
}

// A hit within 1 m above means there is no room to stand, so the test repeats every 0.5 s. The
// first miss ends the chain and starts the rise.
void KRV_ZombieBehaviour::CheckCrawling() {
  engine::RaycastHit hit;
  if (castRay(transform().position(), transform().up(), kCeilingReach, layersToCheckCrawling, hit)) {
    Invoke("CheckCrawling", kCeilingRecheck, [this] { CheckCrawling(); });
  } else {
    StartRoutine("EndCrawl", endCrawlRoutine());
  }
}

engine::Routine KRV_ZombieBehaviour::endCrawlRoutine() {
  StopRoutine("StartLookingAround");
  StopRoutine("OpeningDoor");
  StopRoutine("HeardNoiseRoutine");
  StopRoutine("StartIdle");
  // The body is raised and the crawl state cleared before StartIdle, so idling begins with
  // crawling() already false.
  UpdateStandUp(true);
  animState = ZombieAnimation::NONE;
  StartIdle();
  co_return;
}

// ---------------------------------------------------------------- stun

void KRV_ZombieBehaviour::StartRagDoll(const engine::Vec3&) {
  // Saved before anything below can change it; finishRagDollRoutine uses it to choose between
  // getting up low or upright.
  beforeExplodeANim = animState;
  canMove = false;
  // Must come before FinishRagDoll is started, or it would stop the recovery too.
  StopAllRoutines();
  BlockGrell();
  setState(GrellState::DEAD);
  if (engine::Animation* a = anim.get()) a->Stop();
  crossFade("KRV_YsoldeDie");
  // The controller stays off while the Grell lies stunned; finishRagDollRoutine or
  // recoverFromStunNow turns it on again.
  if (engine::CharacterController* cc = controller()) cc->setEnabled(false);
  if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("grell_exploded");
  StartRoutine("FinishRagDoll", finishRagDollRoutine());
}

// Does nothing without a key link. KeyReleased is called whether or not the Grell held the key. It
// can run twice for one stun: after 3 s, and again if recoverFromStunNow finishes an interrupted
// recovery.
void KRV_ZombieBehaviour::dropKey() {
  GrellKeyLink* key = strongboxKey ? strongboxKey->GetComponent<GrellKeyLink>() : nullptr;
  if (!key) return;
  if (key->hasGrell()) key->DropFromGrell();
  key->KeyReleased();
}

// Counted from the knock-down: key dropped at 3 s, effect shown at 60 s, controller and stance
// restored at 62 s, RecoverGrell at 63 s, effect hidden at 64 s.
engine::Routine KRV_ZombieBehaviour::finishRagDollRoutine() {
  co_await engine::WaitForSeconds{3.0f};
  dropKey();
  co_await engine::WaitForSeconds{57.0f};
  if (recoverGrellEffect) {
    recoverGrellEffect->transform().setPosition(transform().position() - engine::Vec3(0, 0.1f, 0));
    recoverGrellEffect->SetActive(true);
  }
  co_await engine::WaitForSeconds{2.0f};
  if (engine::CharacterController* cc = controller()) cc->setEnabled(true);
  // A Grell stunned while crawling may still be under a low ceiling, so it wakes low and the
  // ceiling check decides when it may stand.
  if (beforeExplodeANim == ZombieAnimation::CRAWL) {
    playClip("KRV_crawl");
    setModelHeight(kModelHeightCrawling);
    animState = ZombieAnimation::CRAWL;
    CancelInvoke("CheckCrawling");
    Invoke("CheckCrawling", 1.0f, [this] { CheckCrawling(); });
  } else {
    playClip("KRV_idle1");
    setModelHeight(kModelHeightUpright);
    animState = ZombieAnimation::IDLE;
  }
  co_await engine::WaitForSeconds{1.0f};
  RecoverGrell();
  co_await engine::WaitForSeconds{1.0f};
  if (recoverGrellEffect) recoverGrellEffect->SetActive(false);
}

// A freeze interrupted the recovery (the player fell while the Grell lay
// stunned); the new day finishes it at once.
void KRV_ZombieBehaviour::recoverFromStunNow() {
  // Unlike the timed recovery, this sets the upright model height whatever the stance before the
  // stun.
  dropKey();
  if (engine::CharacterController* cc = controller()) cc->setEnabled(true);
  setModelHeight(kModelHeightUpright);
  beforePlayerDiedState = GrellState::NONE;
}

}  // namespace game
