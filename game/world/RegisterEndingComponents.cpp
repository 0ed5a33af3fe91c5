/*
 * Lists the ending's component types for the registry, each under a string name, with settable
 * fields and callable operations where it has them. The entries are independent of one another;
 * the exit door alone names a base, KRV_TouchableElement, which must be registered earlier.
 */
#include "game/world/RegisterEndingComponents.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/world/KRV_CinematicaCameraAnimationEvents.h"
#include "game/world/KRV_CinematicsManager.h"
#include "game/world/KRV_SceneExit.h"
#include "game/world/KRV_TouchExitBehaviour.h"
#include "game/world/KRV_TouchableElement.h"
#include "game/world/KRV_VictoryScene.h"

namespace game {

void registerEndingComponents(engine::ComponentRegistry& registry) {
  using X = KRV_TouchExitBehaviour;
  registry.add<X>("KRV_TouchExitBehaviour").base<KRV_TouchableElement>().field("doorLeaves", &X::doorLeaves);

  using C = KRV_CinematicsManager;
  // The strings are written by hand and not derived from the members, so renaming a member leaves
  // its registered name as it was.
  registry.add<C>("KRV_CinematicsManager")
      .field("cinecamera", &C::cinecamera)
      .field("gameCam", &C::gameCam)
      .field("exitSchoolCameraPosition", &C::exitSchoolCameraPosition)
      .field("exitSchoolCameraRotation", &C::exitSchoolCameraRotation)
      .field("gateanimation", &C::gateanimation)
      .field("VictoryAnimation", &C::VictoryAnimation)
      .field("outofhouse", &C::outofhouse)
      .field("tourch", &C::tourch)
      .field("hiddenDuringCinematic", &C::hiddenDuringCinematic)
      .op("PrepareExitSchoolCinematic", &C::PrepareExitSchoolCinematic)
      .op("DoorAnimation", &C::DoorAnimation)
      .op("StartExitSchoolCinematic", &C::StartExitSchoolCinematic)
      .op("ShowFinish", &C::ShowFinish);

  using V = KRV_VictoryScene;
  // GameComplitePanel is also bound as an operation, so it can be triggered apart from the delay
  // that Start sets up.
  registry.add<V>("KRV_VictoryScene")
      .field("Lastaimation", &V::Lastaimation)
      .field("CameraAnimation", &V::CameraAnimation)
      .op("GameComplitePanel", &V::GameComplitePanel);

  using E = KRV_CinematicaCameraAnimationEvents;
  registry.add<E>("KRV_CinematicaCameraAnimationEvents").op("StartRunning", &E::StartRunning);

  // Registered by name alone, with no fields or operations.
  registry.add<KRV_SceneExit>("KRV_SceneExit");
}

}  // namespace game
