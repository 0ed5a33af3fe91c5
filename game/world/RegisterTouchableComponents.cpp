/*
 * Fills the registry with the shared enumerations and then with the basic touch types that other
 * modules build on. registerTouchableComponents runs registerWorldEnumerations first, then adds
 * KRV_TouchableElement before the two types that name it as their base. Enumerations are looked up
 * before they are added, so registerWorldEnumerations can be called repeatedly and from several
 * modules; the component entries have no such check.
 */
#include "game/world/RegisterTouchableComponents.h"

#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/world/KRV_PositionPlace.h"
#include "game/world/KRV_PositionType.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/KRV_TouchableElement.h"
#include "game/world/KRV_TouchableMessage.h"
#include "game/world/KRV_WindowMessageTrigger.h"
#include "game/world/KRV_itemName.h"
#include "game/world/KRV_itemPlace.h"
#include "game/links/KRV_objectType.h"

namespace game {

namespace {

// The lookup goes by the enum's C++ type and not by name, so the first list registered for E stays
// and a later one is ignored without notice. Callers spell out E because it cannot be deduced from
// a braced list.
template <class E>
void addEnumOnce(engine::ComponentRegistry& registry, const char* name,
                 const std::vector<std::pair<std::string, E>>& values) {
  if (!registry.enumTableFor(std::type_index(typeid(E)))) registry.addEnum<E>(name, values);
}

}  // namespace

void registerWorldEnumerations(engine::ComponentRegistry& r) {
  using N = KRV_itemName;
  // The strings repeat the enumerators letter for letter, mixed case included, as in New_key and
  // match_box. No entry has the value 0, so an unset kind has no name in this table.
  addEnumOnce<N>(r, "KRV_itemName",
                 {{"CABLE", N::CABLE}, {"LOCKER_CODE", N::LOCKER_CODE}, {"GOAT_HEAD", N::GOAT_HEAD},
                  {"MANTA", N::MANTA}, {"CROWBAR", N::CROWBAR}, {"SCISSORS", N::SCISSORS}, {"BIBLE", N::BIBLE},
                  {"DOLL", N::DOLL}, {"CRANK", N::CRANK}, {"OIL_BOTTLE", N::OIL_BOTTLE}, {"New_key", N::New_key},
                  {"padlock_key", N::padlock_key}, {"Woodenbox_key", N::Woodenbox_key}, {"match_box", N::match_box},
                  {"candle", N::candle}});
  using I = KRV_itemPlace;
  // Each pair carries its own value, so the order of the list does not decide it: LOCKER_10 stays
  // 16 and KITCHEN_SELF_1 stays 17 wherever they stand. TOILER_3 and TOILER_6 are spelled as in
  // the enum; altering just the string would change the registered name.
  addEnumOnce<I>(r, "KRV_itemPlace",
                 {{"DENTAL_DRAWER1", I::DENTAL_DRAWER1},     {"DENTAL_DRAWER2", I::DENTAL_DRAWER2},
                  {"DENTAL_DRAWER_3", I::DENTAL_DRAWER_3},   {"KITCHEN_DRAWER_1", I::KITCHEN_DRAWER_1},
                  {"KITCHEN_DRAWER_2", I::KITCHEN_DRAWER_2}, {"KITCHEN_DRAWER_3", I::KITCHEN_DRAWER_3},
                  {"FRIDGE", I::FRIDGE},                     {"LOCKER_1", I::LOCKER_1},
                  {"LOCKER_2", I::LOCKER_2},                 {"LOCKER_3", I::LOCKER_3},
                  {"LOCKER_4", I::LOCKER_4},                 {"LOCKER_5", I::LOCKER_5},
                  {"LOCKER_6", I::LOCKER_6},                 {"LOCKER_7", I::LOCKER_7},
                  {"LOCKER_8", I::LOCKER_8},                 {"LOCKER_9", I::LOCKER_9},
                  {"LOCKER_10", I::LOCKER_10},               {"KITCHEN_SELF_1", I::KITCHEN_SELF_1},
                  {"TOILET_1", I::TOILET_1},                 {"TOILET_2", I::TOILET_2},
                  {"TOILER_3", I::TOILER_3},                 {"TOILET_4", I::TOILET_4},
                  {"TOILET_5", I::TOILET_5},                 {"TOILER_6", I::TOILER_6},
                  {"LAB_BED", I::LAB_BED},                   {"POTRO", I::POTRO}});
  using O = KRV_objectType;
  // Once this has run, registerDoorComponents finds the type present and skips its own copy of the
  // list.
  addEnumOnce<O>(r, "KRV_objectType",
                 {{"LOCKER", O::LOCKER}, {"DOOR", O::DOOR}, {"DRAWER", O::DRAWER}, {"TRAP_DOOR", O::TRAP_DOOR},
                  {"PERSIANA", O::PERSIANA}, {"PALANCA", O::PALANCA}, {"TAKEABLE", O::TAKEABLE},
                  {"WINDOW", O::WINDOW}, {"PERSIANA_SMALL", O::PERSIANA_SMALL}, {"PUERTA_HORNO", O::PUERTA_HORNO}});
  using P = KRV_PositionPlace;
  // The compiler does not check this list against the enum: a place added there and left out here
  // has no registered name.
  addEnumOnce<P>(r, "KRV_PositionPlace",
                 {{"START_ROOM", P::START_ROOM},
                  {"MAIN_ENTRANCE_ROOM", P::MAIN_ENTRANCE_ROOM},
                  {"STAIRS_ZONE_FLOOR1", P::STAIRS_ZONE_FLOOR1},
                  {"STAIRS_ZONE_FLOOR2", P::STAIRS_ZONE_FLOOR2},
                  {"HEADS_ROOM", P::HEADS_ROOM},
                  {"SKELETON_ZONE", P::SKELETON_ZONE},
                  {"GYM", P::GYM},
                  {"BATHS", P::BATHS},
                  {"CLASSROOM1", P::CLASSROOM1},
                  {"CLASSROOM2", P::CLASSROOM2},
                  {"KITCHEN_BIG", P::KITCHEN_BIG},
                  {"KITCHEN_SMALL", P::KITCHEN_SMALL},
                  {"FLOOR1_PASS1", P::FLOOR1_PASS1},
                  {"FLOOR1_PASS2", P::FLOOR1_PASS2},
                  {"FLOOR1_PASS3", P::FLOOR1_PASS3},
                  {"FLOOR1_PASS4", P::FLOOR1_PASS4},
                  {"BATH1", P::BATH1},
                  {"BATH2", P::BATH2},
                  {"BATH3", P::BATH3},
                  {"SWITCH_ZONE", P::SWITCH_ZONE},
                  {"HOLE_ROOM", P::HOLE_ROOM},
                  {"CLASSROOM3", P::CLASSROOM3},
                  {"GRELL_ROOM1", P::GRELL_ROOM1},
                  {"GRELLS_ROOMS_PASILLO", P::GRELLS_ROOMS_PASILLO},
                  {"RITUAL_ROOM", P::RITUAL_ROOM},
                  {"START_ROOM_PASILLO", P::START_ROOM_PASILLO}});
  using T = KRV_PositionType;
  addEnumOnce<T>(r, "KRV_PositionType", {{"COMUN", T::COMUN}, {"LOOK_ROOM", T::LOOK_ROOM}, {"ACTION", T::ACTION}});
}


void registerTouchableComponents(engine::ComponentRegistry& registry) {
  // Adds nothing for enumerations that another module has already registered.
  registerWorldEnumerations(registry);

  using E = KRV_TouchableElement;
  // Registered ahead of the types below, which name it as their base. Touched is bound through a
  // member pointer, and calling a virtual method that way runs the override of the object's own
  // class, such as the one in KRV_BookBlockingBehaviour.
  registry.add<E>("KRV_TouchableElement")
      .field("id", &E::id)
      .field("labelName", &E::labelName)
      .field("actionName", &E::actionName)
      .field("interactuable", &E::interactuable)
      .field("startInteractuable", &E::startInteractuable)
      .field("specialLocalization", &E::specialLocalization)
      .op("Touched", &E::Touched);

  using T = KRV_TakeableObject;
  // scale can be read but not set here, while ResetScale is offered as an operation.
  registry.add<T>("KRV_TakeableObject")
      .base<E>()
      .field("rb", &T::rb)
      .field("col", &T::col)
      .field("noiseDistance", &T::noiseDistance)
      .field("usefullItem", &T::usefullItem)
      .field("weight", &T::weight)
      .readOnly("scale", [](const T& t) { return t.scale; })
      .field("shineEffect", &T::shineEffect)
      .field("minForceForPlayingSound", &T::minForceForPlayingSound)
      .field("forwardAxis", &T::forwardAxis)
      .field("takenHeightOffset", &T::takenHeightOffset)
      .field("firstTaken", &T::firstTaken)
      .op("Release", &T::Release)
      .op("ReleaseOnDied", &T::ReleaseOnDied)
      .op("ResetScale", &T::ResetScale);

  using M = KRV_TouchableMessage;
  registry.add<M>("KRV_TouchableMessage")
      .base<E>()
      .field("key", &M::key)
      .field("playSound", &M::playSound)
      .field("source", &M::source);

  // used is settable, so a trigger that starts with it true does not show its tip.
  registry.add<KRV_WindowMessageTrigger>("KRV_WindowMessageTrigger").field("used", &KRV_WindowMessageTrigger::used);
}

}  // namespace game
