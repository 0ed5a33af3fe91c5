#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/links/GunLink.h"

namespace engine {
class Transform;
}

namespace game {

// The shotgun, on the player's camera: a spread of pellet rays from the view;
// the first pellet of a shot that strikes the Grell knocks it down. It is
// fired by the HUD's shoot button and key, and on desktop by F and reloaded
// by R. Ammunition is kept across days.
class ShotgunShoot : public engine::Component, public GunLink {
 public:
  static ShotgunShoot* instance;
  /// Set while a reload has filled the gun and no shot has been fired since; the ammunition
  /// pick-up then stays in the world.
  static bool AlradyLoaded;

  const char* typeName() const override { return "ShotgunShoot"; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  /// The shoot button: fires when loaded, clicks when empty (the button does not wait for the fire rate).
  void FireGun() override;
  /// Fills the gun after reloadTime, or says it is full.
  void Relodeammo();
  void Shoot();

  /// Rays per shot. [Limits: >= 1]
  int pelletCount = 6;
  /// Each pellet's direction is the view's forward plus offsets up to this on world x and y. [Limits: >= 0]
  float spread = 0.06f;
  /// [Units: m] [Limits: > 0]
  float range = 25.0f;
  /// [Units: shots/s] [Limits: > 0]
  float fireRate = 1.0f;
  /// [Limits: >= 1]
  int maxAmmo = 2;
  /// [Units: s] [Limits: >= 0]
  float reloadTime = 1.5f;
  /// The player's camera: pellets leave from it along its view.
  engine::Ref<engine::Transform> cam;

  int currentAmmo = 0;
  /// Game time from which the F key may fire again. [Units: s]
  float nextFire = 0;
  bool isReloading = false;

 private:
  engine::Routine reloading();
  float now() const;
  /// The player holds the gun and may act: the desktop keys only work then, so a gun still
  /// lying in its box cannot be fired or filled from the keyboard.
  bool heldByPlayer() const;
  /// The HUD's own F key fires through the shoot button while that is shown; the gun's F
  /// then stays out of it so one press is one shot.
  bool hudTakesKeyF() const;
};

}  // namespace game
