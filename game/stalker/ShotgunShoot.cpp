/*
 * Fires and reloads the shotgun, from the keyboard through Update or from outside through FireGun
 * and Relodeammo. Both firing paths check the ammunition and then call Shoot, which spends a
 * round, reports the noise and casts the pellet rays. Afterwards they move nextFire forward.
 * Reloading runs as a routine across frames, with isReloading holding off the keyboard until it
 * ends.
 */
#include "game/stalker/ShotgunShoot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/links/StalkerLink.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

ShotgunShoot* ShotgunShoot::instance = nullptr;
bool ShotgunShoot::AlradyLoaded = false;

namespace {
/// How loud a shot is to the Grell. [Units: m]
constexpr float kShotNoise = 45.0f;
}  // namespace

void ShotgunShoot::Awake() { instance = this; }

void ShotgunShoot::OnDestroy() {
  // Clears the pointer only if it is still this gun, so destroying an older gun leaves a newer one
  // registered.
  if (instance == this) instance = nullptr;
}

float ShotgunShoot::now() const { return static_cast<float>(world().time().time()); }

// The null tests come before the id comparison, so having no current player or an empty hand
// simply gives false.
bool ShotgunShoot::heldByPlayer() const {
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  return player && !player->blocked && player->hasObjectOnHand && player->objectOnHand &&
         player->objectOnHand->id == KRV_ItemIds::kGun;
}

bool ShotgunShoot::hudTakesKeyF() const {
  const KRV_GameUIController* ui = KRV_GameUIController::instance;
  return ui && ui->ShootBtn && ui->ShootBtn->activeSelf();
}

void ShotgunShoot::Update() {
  if (isReloading || !heldByPlayer()) return;
  const auto& input = world().service<engine::Input>();
  if (input.GetKeyDown("R")) {
    Relodeammo();
    // Returning here lets R win when both keys go down in the same frame.
    return;
  }
  if (input.GetKeyDown("F") && !hudTakesKeyF() && now() >= nextFire) {
    // An empty gun stays silent on this path and leaves nextFire unchanged.
    if (currentAmmo <= 0) return;
    Shoot();
    // At fireRate 2, a shot at time 10 allows the next F shot from 10.5.
    nextFire = now() + 1.0f / fireRate;
  }
}

void ShotgunShoot::FireGun() {
  if (currentAmmo <= 0) {
    KRV_AudioManager::Play("empty_slot");
    return;
  }
  Shoot();
  // A button shot also delays the F key.
  nextFire = now() + 1.0f / fireRate;
}

// Does not check the ammunition itself; callers must make sure that at least one round is left.
void ShotgunShoot::Shoot() {
  AlradyLoaded = false;
  currentAmmo -= 1;
  // Reported before any ray is cast, so a miss is heard as well.
  if (StalkerLink::instance) StalkerLink::instance->OnDidNoiseWithObject(transform().position(), kShotNoise);
  KRV_AudioManager::Play("shoot_gun");
  const engine::Transform& view = cam ? *cam : transform();
  engine::Random& random = world().random();
  for (int i = 0; i < pelletCount; ++i) {
    engine::Vec3 direction = view.forward();
    // With spread 0.06, a forward of (0, 0, 1) can become anything up to (0.06, -0.06, 1).
    direction.x += random.range(-spread, spread);
    direction.y += random.range(-spread, spread);
    engine::RaycastHit hit;
    if (!engine::PhysicsWorld::Raycast(world(), view.position(), direction, &hit, range)) continue;
    if (hit.collider && hit.collider->gameObject().compareTag("Grell")) {
      if (KRV_PlayersManager::instance) KRV_PlayersManager::instance->ExplodeDoll();
      break;  // one stun per shot, however many pellets strike
    }
  }
}

void ShotgunShoot::Relodeammo() {
  if (currentAmmo == maxAmmo) {
    if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("gun_loaded");
    return;
  }
  StartRoutine("Reloading", reloading());
}

// Both flags are set before the wait, the rounds only after it. The count is set rather than added
// to, so 1 of 2 rounds becomes 2.
engine::Routine ShotgunShoot::reloading() {
  AlradyLoaded = true;
  isReloading = true;
  KRV_AudioManager::Play("reload_gun");
  co_await engine::WaitForSeconds{reloadTime};
  currentAmmo = maxAmmo;
  isReloading = false;
}

}  // namespace game
