/*
 * Puts the physical props into the component registry, each type with its fields, read-only values
 * and operations. Some types name a base, KRV_OpenCloseBehaviour or KRV_TouchableElement, and take
 * over its fields, so those two must be registered before this runs; the rest stand alone. Links
 * between props, such as the one from the trigger volume to its trap door, are registered as
 * ordinary fields, so they can be set from outside the code.
 */
#include "game/world/RegisterPropComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/world/KRV_ChainBehaviour.h"
#include "game/world/KRV_ClavoBehaviour.h"
#include "game/world/KRV_EasyModeColliderBehaviour.h"
#include "game/world/KRV_HeldPose.h"
#include "game/world/KRV_ManequinActionBehaviour.h"
#include "game/world/KRV_ManequinBehaviour.h"
#include "game/world/KRV_RadioBehaviour.h"
#include "game/world/KRV_TrapDoorBehaviour.h"
#include "game/world/KRV_TrapDoorBlockerBehaviour.h"
#include "game/world/KRV_TrapDoorTrigger.h"

namespace game {

void registerPropComponents(engine::ComponentRegistry& registry) {
  using B = KRV_EasyModeColliderBehaviour;
  using HP = KRV_HeldPose;
  // held is exposed for reading alone, unlike the pose fields before it.
  registry.add<HP>("KRV_HeldPose")
      .field("model", &HP::model)
      .field("heldPosition", &HP::heldPosition)
      .field("heldRotation", &HP::heldRotation)
      .field("heldScale", &HP::heldScale)
      .field("heldOnly", &HP::heldOnly)
      .readOnly("held", [](const HP& h) { return h.held; });
  registry.add<B>("KRV_EasyModeColliderBehaviour")
      .readOnly("rect", [](const B& b) { return b.rect; })
      .field("automatic", &B::automatic)
      .op("DoDisable", &B::DoDisable)
      .op("DoEnable", &B::DoEnable);

  using T = KRV_TrapDoorBehaviour;
  // Extends the openable, so the list in openCloseFields applies here too. The registered name
  // used stands for the member isUsed; it, originalPosition and euler can be read but not set.
  registry.add<T>("KRV_TrapDoorBehaviour")
      .base<KRV_OpenCloseBehaviour>()
      .readOnly("used", [](const T& t) { return t.isUsed; })
      .readOnly("originalPosition", [](const T& t) { return t.originalPosition; })
      .readOnly("euler", [](const T& t) { return t.euler; })
      .field("trigger", &T::trigger)
      .field("grellEntranceTrigger", &T::grellEntranceTrigger)
      .field("seeCollider", &T::seeCollider);
  // OnTriggerStay forwards through this link; left unset, the volume does nothing.
  registry.add<KRV_TrapDoorTrigger>("KRV_TrapDoorTrigger").field("trapDoor", &KRV_TrapDoorTrigger::trapDoor);

  using D = KRV_TrapDoorBlockerBehaviour;
  // torque is registered unscaled. kKnock is a compile-time constant and not a field, so of the
  // two just torque can be set through the registry.
  registry.add<D>("KRV_TrapDoorBlockerBehaviour")
      .base<KRV_TouchableElement>()
      .field("clavos", &D::clavos)
      .field("used", &D::used)
      .field("grellEntranceTrigger", &D::grellEntranceTrigger)
      .field("seeCollider", &D::seeCollider)
      .field("torque", &D::torque)
      .field("bc", &D::bc);

  registry.add<KRV_ClavoBehaviour>("KRV_ClavoBehaviour")
      .base<KRV_TouchableElement>()
      .field("blocker", &KRV_ClavoBehaviour::blocker)
      .field("persianaBlocker", &KRV_ClavoBehaviour::persianaBlocker);

  using R = KRV_RadioBehaviour;
  registry.add<R>("KRV_RadioBehaviour")
      .base<KRV_TouchableElement>()
      .field("source", &R::source)
      .field("tries", &R::tries)
      .field("noisePosition", &R::noisePosition);

  using M = KRV_ManequinBehaviour;
  // Names no touchable base, unlike KRV_ManequinActionBehaviour below. Both register a field
  // called used, but these are separate members of separate types.
  registry.add<M>("KRV_ManequinBehaviour")
      .field("manequin", &M::manequin)
      .field("items", &M::items)
      .field("used", &M::used)
      .op("OnAction", &M::OnAction);
  using A = KRV_ManequinActionBehaviour;
  registry.add<A>("KRV_ManequinActionBehaviour")
      .base<KRV_TouchableElement>()
      .field("used", &A::used)
      .field("manequin", &A::manequin)
      .field("rope", &A::rope);

  // Both values have getters alone, so they cannot be assigned through the registry.
  registry.add<KRV_ChainBehaviour>("KRV_ChainBehaviour")
      .readOnly("mTrans", [](const KRV_ChainBehaviour& c) { return c.mTrans; })
      .readOnly("mRb", [](const KRV_ChainBehaviour& c) { return c.mRb; });
}

}  // namespace game
