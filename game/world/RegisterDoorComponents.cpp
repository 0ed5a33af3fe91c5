/*
 * Describes the openables, the keys and their helpers to the component registry, pairing string
 * names with member pointers or accessor lambdas. registerDoorComponents first sees to the
 * enumerations for object kinds and door states, then adds the component types. The door and the
 * safe share one field list through openCloseFields, which uses the two curve helpers to turn
 * animation curves into plain pairs and back. Nothing is kept here; all results land in the
 * registry passed in.
 */
#include "game/world/RegisterDoorComponents.h"

#include <typeindex>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/world/KRV_DoorsManager.h"
#include "game/world/KRV_GrellKeyBehaviour.h"
#include "game/world/KRV_KeyTriggerDisable.h"
#include "game/world/KRV_LockerCodeBehaviour.h"
#include "game/world/KRV_MasterKeyBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_StrongBoxBehaviour.h"

namespace game {

namespace {

// Curves are written as their keys, [time, value] each, with smooth tangents.
std::vector<engine::Vec2> curveKeys(const engine::AnimationCurve& curve) {
  // Time and value alone are copied, so tangents are not part of the result. A curve rising from 0
  // to 1 over one second becomes (0, 0), (1, 1), and a curve without keys becomes an empty list.
  std::vector<engine::Vec2> keys;
  for (const auto& k : curve.keys()) keys.emplace_back(k.time, k.value);
  return keys;
}

engine::AnimationCurve curveFromKeys(const std::vector<engine::Vec2>& keys) {
  engine::AnimationCurve curve;
  for (const engine::Vec2& k : keys) curve.addKey(k.x, k.y);
  // The pairs carry no tangents, so they are set here once the keys are in; a curve that had other
  // tangents comes back from a round trip as a smooth one.
  curve.setTangents(engine::AnimationCurve::Tangents::Smooth);
  return curve;
}

// Generic over the builder so that one list serves both the door and the safe; it returns the same
// builder so that the safe can chain its extra fields. A field added here reaches both.
template <class B>
B& openCloseFields(B& builder) {
  using D = KRV_OpenCloseBehaviour;
  // The template keyword is required because the builder's type depends on B. Entries made with
  // readOnly have a getter alone, so cutRectangle, portalOpen, source and initialized can be read
  // but not set through the registry. The curves need a getter and a setter because their
  // registered form is a list of pairs, not the AnimationCurve member itself.
  builder.template base<KRV_TouchableElement>()
      .field("type", &D::type)
      .field("state", &D::state)
      .field("trans", &D::trans)
      .field("rotationOpened", &D::rotationOpened)
      .field("rotationClosed", &D::rotationClosed)
      .field("openedHeight", &D::openedHeight)
      .field("closedHeight", &D::closedHeight)
      .field("needObjectToOpen", &D::needObjectToOpen)
      .field("neededObjectID", &D::neededObjectID)
      .field("needObjectKeyMessage", &D::needObjectKeyMessage)
      .field("startingState", &D::startingState)
      .field("canStartClosedByKey", &D::canStartClosedByKey)
      .field("audioOpen", &D::audioOpen)
      .field("audioClose", &D::audioClose)
      .field("closeSoundOnStart", &D::closeSoundOnStart)
      .field("actionTime", &D::actionTime)
      .field("closeTime", &D::closeTime)
      .field("minHearDistance", &D::minHearDistance)
      .field("maxHearDistance", &D::maxHearDistance)
      .field("openPositionForEnemie", &D::openPositionForEnemie)
      .readOnly("cutRectangle", [](const D& d) { return d.cutRectangle; })
      .field("linkedDoors", &D::linkedDoors)
      .field("multipleDoors", &D::multipleDoors)
      .field("portal", &D::portal)
      .readOnly("portalOpen", [](const D& d) { return d.portalOpen; })
      .field("colliders", &D::colliders)
      .field(
          "openCurve", [](const D& d) { return curveKeys(d.openCurve); },
          [](D& d, std::vector<engine::Vec2> keys) { d.openCurve = curveFromKeys(keys); })
      .field(
          "closeCurve", [](const D& d) { return curveKeys(d.closeCurve); },
          [](D& d, std::vector<engine::Vec2> keys) { d.closeCurve = curveFromKeys(keys); })
      .readOnly("source", [](const D& d) { return d.source; })
      .readOnly("initialized", [](const D& d) { return d.initialized; })
      .field("noisePos", &D::noisePos)
      .field("JumpscareObj", &D::JumpscareObj)
      .field("Destoryobjs", &D::Destoryobjs)
      .field("GunObj", &D::GunObj)
      .op("FlickDoor", &D::FlickDoor)
      .op("Reset", &D::Reset)
      .op("SetColliders", &D::SetColliders)
      .op("NoiseAtClose", &D::NoiseAtClose);
  return builder;
}

}  // namespace

void registerDoorComponents(engine::ComponentRegistry& registry) {
  // The touch contract registers the kinds with the world's other enumerations; a registry
  // without it still gets them here.
  if (!registry.enumTableFor(std::type_index(typeid(KRV_objectType)))) {
    // Holds the same names and values as the list in registerWorldEnumerations, so a kind added to
    // one belongs in the other as well.
    registry.addEnum<KRV_objectType>("KRV_objectType", {{"LOCKER", KRV_objectType::LOCKER},
                                                        {"DOOR", KRV_objectType::DOOR},
                                                        {"DRAWER", KRV_objectType::DRAWER},
                                                        {"TRAP_DOOR", KRV_objectType::TRAP_DOOR},
                                                        {"PERSIANA", KRV_objectType::PERSIANA},
                                                        {"PALANCA", KRV_objectType::PALANCA},
                                                        {"TAKEABLE", KRV_objectType::TAKEABLE},
                                                        {"WINDOW", KRV_objectType::WINDOW},
                                                        {"PERSIANA_SMALL", KRV_objectType::PERSIANA_SMALL},
                                                        {"PUERTA_HORNO", KRV_objectType::PUERTA_HORNO}});
  }
  // Added without a lookup first. The strings match what openStateName returns, so a new state
  // needs an entry here and a case there.
  registry.addEnum<openState>("openState", {{"OPENED", openState::OPENED},
                                            {"CLOSED", openState::CLOSED},
                                            {"CLOSING", openState::CLOSING},
                                            {"OPENING", openState::OPENING},
                                            {"CLOSING_AUTOMATIC", openState::CLOSING_AUTOMATIC},
                                            {"CLOSED_BY_KEY", openState::CLOSED_BY_KEY},
                                            {"CLOSED_BY_MACHINE_CODE", openState::CLOSED_BY_MACHINE_CODE}});

  // Kept in a variable because openCloseFields takes its builder by non-const reference, to which
  // a temporary cannot bind.
  auto door = registry.add<KRV_OpenCloseBehaviour>("KRV_OpenCloseBehaviour");
  openCloseFields(door);

  auto safe = registry.add<KRV_StrongBoxBehaviour>("KRV_StrongBoxBehaviour");
  // The safe repeats the door's fields under its own type, with KRV_TouchableElement and not
  // KRV_OpenCloseBehaviour as its registered base, then adds four of its own.
  openCloseFields(safe)
      .field("manivela", &KRV_StrongBoxBehaviour::manivela)
      .field("key", &KRV_StrongBoxBehaviour::key)
      .field("keyTapa", &KRV_StrongBoxBehaviour::keyTapa)
      .field("opened", &KRV_StrongBoxBehaviour::opened);

  registry.add<KRV_DoorsManager>("KRV_DoorsManager").field("doors", &KRV_DoorsManager::doors);

  // This key and the locker code register nothing of their own and rest on the fields of
  // KRV_TakeableObject, which has to be in the registry first.
  registry.add<KRV_MasterKeyBehaviour>("KRV_MasterKeyBehaviour").base<KRV_TakeableObject>();
  registry.add<KRV_LockerCodeBehaviour>("KRV_LockerCodeBehaviour").base<KRV_TakeableObject>();
  registry.add<KRV_GrellKeyBehaviour>("KRV_GrellKeyBehaviour")
      .base<KRV_TakeableObject>()
      .field("taken", &KRV_GrellKeyBehaviour::taken)
      .field("hasGrell", &KRV_GrellKeyBehaviour::hasGrell)
      .op("KeyReleased", &KRV_GrellKeyBehaviour::KeyReleased);

  // No base is named, so the touch fields are not taken over for this trigger.
  registry.add<KRV_KeyTriggerDisable>("KRV_KeyTriggerDisable")
      .field("CircelPartical", &KRV_KeyTriggerDisable::CircelPartical)
      .field("keyobj", &KRV_KeyTriggerDisable::keyobj)
      .field("RealKey", &KRV_KeyTriggerDisable::RealKey);
}

}  // namespace game
