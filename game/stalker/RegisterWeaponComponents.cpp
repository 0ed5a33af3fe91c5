/*
 * Describes the weapon, difficulty and head-tracking components to the engine's registry, so that
 * their data and operations can be reached by string name. One function makes a chain of calls per
 * type: fields are bound by member pointer, while run-time state is exposed through read-only
 * getters. Nothing is instantiated here and no state is kept; the registry passed in receives
 * everything.
 */
#include "game/stalker/RegisterWeaponComponents.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/FogEffect.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/player/KRV_TorchLightDistance.h"
#include "game/stalker/KRV_AmmoBehivours.h"
#include "game/stalker/KRV_DifficultyManager.h"
#include "game/stalker/KRV_BendingSegment.h"
#include "game/stalker/KRV_HeadBehaviour.h"
#include "game/stalker/KRV_HeadLookController.h"
#include "game/stalker/KRV_NeckBehaviour.h"
#include "game/stalker/KRV_NonAffectedJoints.h"
#include "game/stalker/ShotgunShoot.h"

namespace game {

// The quoted names are separate from the C++ members they bind. Renaming a member leaves its
// string as it was, and changing a string changes the name under which the registry knows the
// value.
void registerWeaponComponents(engine::ComponentRegistry& registry) {
  using S = ShotgunShoot;
  // The ammunition count is a writable field, but the fire timer and reload flags are read-only
  // because the gun's own firing and reloading drive them. AlradyLoaded is static, so its getter
  // ignores the instance and gives the same answer for every gun.
  registry.add<S>("ShotgunShoot")
      .field("pelletCount", &S::pelletCount)
      .field("spread", &S::spread)
      .field("range", &S::range)
      .field("fireRate", &S::fireRate)
      .field("maxAmmo", &S::maxAmmo)
      .field("reloadTime", &S::reloadTime)
      .field("cam", &S::cam)
      .field("currentAmmo", &S::currentAmmo)
      .readOnly("nextFire", [](const S& s) { return s.nextFire; })
      .readOnly("isReloading", [](const S& s) { return s.isReloading; })
      .readOnly("AlradyLoaded", [](const S&) { return S::AlradyLoaded; })
      .op("FireGun", &S::FireGun)
      .op("Relodeammo", &S::Relodeammo);

  // Adds no fields of its own; the base link ties it to KRV_TakeableObject.
  registry.add<KRV_AmmoBehivours>("KRV_AmmoBehivours").base<KRV_TakeableObject>();

  using D = KRV_DifficultyManager;
  registry.add<D>("KRV_DifficultyManager")
      .field("mainCamera", &D::mainCamera)
      .field("lightdis", &D::lightdis)
      .field("fog", &D::fog);

  using H = KRV_HeadBehaviour;
  // The angle is exposed for reading only, while its limits and smoothing stay adjustable.
  registry.add<H>("KRV_HeadBehaviour")
      .field("smoothRotation", &H::smoothRotation)
      .field("minAngle", &H::minAngle)
      .field("maxAngle", &H::maxAngle)
      .field("turnAxis", &H::turnAxis)
      .readOnly("rotationAngle", [](const H& h) { return h.rotationAngle; });
  using N = KRV_NeckBehaviour;
  registry.add<N>("KRV_NeckBehaviour")
      .field("smoothRotation", &N::smoothRotation)
      .field("turnAxis", &N::turnAxis)
      .readOnly("rotationAngle", [](const N& n) { return n.rotationAngle; });

  using B = KRV_BendingSegment;
  // The two angles and the chain length are working values of the segment, hence read-only beside
  // the tunable limits.
  registry.add<B>("KRV_BendingSegment")
      .field("firstTransform", &B::firstTransform)
      .field("lastTransform", &B::lastTransform)
      .field("thresholdAngleDifference", &B::thresholdAngleDifference)
      .field("bendingMultiplier", &B::bendingMultiplier)
      .field("maxAngleDifference", &B::maxAngleDifference)
      .field("maxBendingAngle", &B::maxBendingAngle)
      .field("responsiveness", &B::responsiveness)
      .readOnly("angleH", [](const B& b) { return b.angleH; })
      .readOnly("angleV", [](const B& b) { return b.angleV; })
      .readOnly("chainLength", [](const B& b) { return b.chainLength; });
  using J = KRV_NonAffectedJoints;
  registry.add<J>("KRV_NonAffectedJoints").field("joint", &J::joint).field("effect", &J::effect);
  using L = KRV_HeadLookController;
  registry.add<L>("KRV_HeadLookController")
      .field("rootNode", &L::rootNode)
      .field("segments", &L::segments)
      .field("nonAffectedJoints", &L::nonAffectedJoints)
      .field("headLookVector", &L::headLookVector)
      .field("headUpVector", &L::headUpVector)
      .field("target", &L::target)
      .field("effect", &L::effect)
      .field("overrideAnimation", &L::overrideAnimation);
}

}  // namespace game
