/*
 * Makes the stalker's components known to the engine's component registry, binding string names to
 * their fields, read-only values and callable operations. registerStalkerComponents is the one
 * entry point and runs four helpers in turn: enumerations, the Grell with its animation helpers
 * and test button, the props around it, and the areas and items. The enumerations come first,
 * ahead of the components whose fields are of those types. All state goes into the registry passed
 * in; nothing is kept here.
 */
#include "game/stalker/RegisterStalkerComponents.h"

#include <string>
#include <typeindex>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/stalker/KRV_GrellAnimation.h"
#include "game/stalker/KRV_HorrorTrigger.h"
#include "game/stalker/KRV_NoiseBehaviour.h"
#include "game/stalker/KRV_PushBehaviour.h"
#include "game/stalker/KRV_ZombieAnimationController.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/stalker/KRV_grellonoff.h"
#include "game/world/KRV_EnableOneRandomObject.h"
#include "game/world/KRV_ItemPositionBehaviour.h"
#include "game/world/KRV_ItemsContainerBehaviour.h"
#include "game/world/KRV_ItemsManager.h"
#include "game/world/KRV_PositionBehaviour.h"
#include "game/world/KRV_PositionsController.h"
#include "game/world/RegisterTouchableComponents.h"

namespace game {

namespace {

// Looks the enumeration up by its C++ type, not by its registered name, so a table added elsewhere
// under another name counts as present too.
template <class E>
bool registered(const engine::ComponentRegistry& registry) {
  return registry.enumTableFor(std::type_index(typeid(E))) != nullptr;
}

// Each of the three tables below is built only if the registry has none for that type, so one
// added earlier is kept as it is. The world's enumerations are handed to their own function
// without a check here.
void registerEnums(engine::ComponentRegistry& r) {
  if (!registered<GrellState>(r)) {
    std::vector<std::pair<std::string, GrellState>> values;
    // Walks the integers from 0 up to and including LOOKING_DOLL and casts each one back. This
    // relies on the enumerators running without gaps from 0 with LOOKING_DOLL as the highest: a
    // state added after it is left out of the table until this bound is moved, and grellStateName
    // must know each value in the range.
    for (int i = 0; i <= static_cast<int>(GrellState::LOOKING_DOLL); ++i) {
      const auto s = static_cast<GrellState>(i);
      values.emplace_back(grellStateName(s), s);
    }
    r.addEnum<GrellState>("GrellState", values);
  }
  if (!registered<GrellTarget>(r)) {
    std::vector<std::pair<std::string, GrellTarget>> values;
    // The same walk with PRAY as the inclusive upper bound; a target added after PRAY needs the
    // bound changed.
    for (int i = 0; i <= static_cast<int>(GrellTarget::PRAY); ++i) {
      const auto t = static_cast<GrellTarget>(i);
      values.emplace_back(grellTargetName(t), t);
    }
    r.addEnum<GrellTarget>("GrellTarget", values);
  }
  if (!registered<ZombieAnimation>(r)) {
    std::vector<std::pair<std::string, ZombieAnimation>> values;
    // Bounded by LOOKING in the same way. The pairs carry the name from zombieAnimationName, so
    // renaming there changes the text under which a value is registered.
    for (int i = 0; i <= static_cast<int>(ZombieAnimation::LOOKING); ++i) {
      const auto a = static_cast<ZombieAnimation>(i);
      values.emplace_back(zombieAnimationName(a), a);
    }
    r.addEnum<ZombieAnimation>("ZombieAnimation", values);
  }
  registerWorldEnumerations(r);
}

void registerGrell(engine::ComponentRegistry& r) {
  using Z = KRV_ZombieBehaviour;
  // The strings here are the outside names of the members. Renaming a member in C++ leaves them as
  // they are, while changing a string breaks whatever looks the member up by it.
  auto grell = r.add<Z>("KRV_ZombieBehaviour");
  // The base link is made only when NavAgent is already in the registry. Registered later, it is
  // not linked afterwards, and the Grell stands without its base's registration, so the engine's
  // navigation types have to be added first.
  if (r.find(std::type_index(typeid(engine::NavAgent)))) grell.base<engine::NavAgent>();
  // The state is written through setState rather than into the member, so a write from outside
  // takes the same path as a change made by the routines. The values given as readOnly can be
  // looked at but not set; calling the IsInFOV operation does refresh isInFov, since that method
  // stores its result. Lambdas stand in where a method cannot be bound directly as an operation on
  // the object: GetDistanceBetween is called without one and ignores it, and AddNoise and
  // SetPlayingClip take their arguments by value and pass them on.
  grell.field("state", &Z::state, &Z::setState)
      .readOnly("beforeState", [](const Z& z) { return z.beforeState; })
      .field("targetType", &Z::targetType)
      .field("animState", &Z::animState)
      .field("desiredAnimState", &Z::desiredAnimState)
      .field("needMove", &Z::needMove)
      .field("shouldMove", &Z::shouldMove)
      .field("standup", &Z::standup)
      .field("canSeePlayer", &Z::canSeePlayer)
      .field("sawPlayerHiding", &Z::sawPlayerHiding)
      .field("prayed", &Z::prayed)
      .field("cantAttack", &Z::cantAttack)
      .field("destroyOnAttack", &Z::destroyOnAttack)
      .readOnly("distanceToPlayer", [](const Z& z) { return z.distanceToPlayer; })
      .field("distanceToSeePlayer", &Z::distanceToSeePlayer)
      .field("timerLostSeenPlayer", &Z::timerLostSeenPlayer)
      .field("currentNoiseDistance", &Z::currentNoiseDistance)
      .field("noiseDistanceToGrellAtNoiseMoment", &Z::noiseDistanceToGrellAtNoiseMoment)
      .field("targetPosition", &Z::targetPosition)
      .field("lastNoisePosition", &Z::lastNoisePosition)
      .field("openDoorPosition", &Z::openDoorPosition)
      .field("currentRandomPoint", &Z::currentRandomPoint)
      .field("currentHidePositionToDiscover", &Z::currentHidePositionToDiscover)
      .field("prayPosition", &Z::prayPosition)
      .field("ritualPrayPosition", &Z::ritualPrayPosition)
      .field("eyesTrans", &Z::eyesTrans)
      .field("feetPosition", &Z::feetPosition)
      .field("yaw", &Z::yaw)
      .field("grellModel", &Z::grellModel)
      .field("anim", &Z::anim)
      .field("audioSource", &Z::audioSource)
      .layerMask("layersToCheckifSeePlayer", &Z::layersToCheckifSeePlayer)
      .layerMask("layersToCheckCrawlEntrance", &Z::layersToCheckCrawlEntrance)
      .layerMask("layersToCheckCrawling", &Z::layersToCheckCrawling)
      .field("recoverGrellEffect", &Z::recoverGrellEffect)
      .field("devilNote", &Z::devilNote)
      .field("devilNoteTxt", &Z::devilNoteTxt)
      .field("codeBehaviour", &Z::codeBehaviour)
      .field("initialTrapDoor", &Z::initialTrapDoor)
      .field("strongboxKey", &Z::strongboxKey)
      .field("beforeExplodeANim", &Z::beforeExplodeANim)
      .field("beforePlayerDiedState", &Z::beforePlayerDiedState)
      .readOnly("isInFov", [](const Z& z) { return z.isInFov; })
      .op("ResetGrell", &Z::ResetGrell)
      .op("BlockGrell", &Z::BlockGrell)
      .op("RecoverGrell", &Z::RecoverGrell)
      .op("AfterGrellAttack", &Z::AfterGrellAttack)
      .op("AddNoise", [](Z& z, engine::Vec3 n, float amount, std::string name) { z.AddNoise(n, amount, name); })
      .op("OnDidNoiseWithObject", &Z::OnDidNoiseWithObject)
      .op("IsInFOV", &Z::IsInFOV)
      .op("IsInPlayersFOV", &Z::IsInPlayersFOV)
      .op("GetDistanceBetween", [](Z&, engine::Vec3 f, engine::Vec3 t) { return Z::GetDistanceBetween(f, t); })
      .op("StartRagDoll", &Z::StartRagDoll)
      .op("SetPrayingInRitual", &Z::SetPrayingInRitual)
      .op("LiftTarget", &Z::LiftTarget)
      .op("DestroyTarget", &Z::DestroyTarget)
      .op("SetPlayingClip", [](Z& z, std::string clip) { z.SetPlayingClip(clip); })
      .op("StopPlayingClip", &Z::StopPlayingClip)
      .op("Reset", &Z::Reset)
      .op("CheckCrawling", &Z::CheckCrawling)
      .op("TryToSetTargetPosition", &Z::TryToSetTargetPosition)
      .op("IsWay", &Z::IsWay)
      .op("GetNearestPointToTarget", &Z::GetNearestPointToTarget)
      .op("StartWalking", &Z::StartWalking)
      .op("StartRunning", &Z::StartRunning)
      .op("UpdateSpeed", &Z::UpdateSpeed)
      .op("CrossFadeIdle", &Z::CrossFadeIdle)
      .op("UpdateStandUp", &Z::UpdateStandUp)
      .op("StartFollowingPlayer", &Z::StartFollowingPlayer)
      .op("StartFollowingLastSeenPosition", &Z::StartFollowingLastSeenPosition)
      .op("StartFollowingHeardPosition", &Z::StartFollowingHeardPosition)
      .op("StartGoToDoor", &Z::StartGoToDoor)
      .op("StartGoToPray", &Z::StartGoToPray)
      .op("StartRandomWay", &Z::StartRandomWay)
      .op("ContinueRandomWay", &Z::ContinueRandomWay)
      .op("AttackPlayer", &Z::AttackPlayer)
      .op("GoToComunZone", &Z::GoToComunZone)
      .op("GotoNearRoom", &Z::GotoNearRoom)
      .op("GoToNearestRoomFromLastSeenPosition", &Z::GoToNearestRoomFromLastSeenPosition)
      .op("GoToNearestRoomFromPlayer", &Z::GoToNearestRoomFromPlayer)
      .op("CheckDoorInNextNodes", &Z::CheckDoorInNextNodes)
      .op("FixOpeningDoor", &Z::FixOpeningDoor)
      .op("StartIdle", &Z::StartIdle)
      .op("StartLookingAround", &Z::StartLookingAround)
      .op("StartPraying", &Z::StartPraying)
      .op("IA", &Z::IA);

  // Only operations are offered for this one and for KRV_GrellAnimation below; neither has fields
  // that can be set through the registry.
  r.add<KRV_ZombieAnimationController>("KRV_ZombieAnimationController")
      .op("DoStop", &KRV_ZombieAnimationController::DoStop)
      .op("DoContinue", &KRV_ZombieAnimationController::DoContinue);
  r.add<KRV_GrellAnimation>("KRV_GrellAnimation")
      .op("Step", &KRV_GrellAnimation::Step)
      .op("Smash", &KRV_GrellAnimation::Smash)
      .op("CameraSmash", &KRV_GrellAnimation::CameraSmash)
      .op("HitPlayerCrawling", &KRV_GrellAnimation::HitPlayerCrawling);
  // Grellobj has to be set for the button to do anything: OnoffFanction returns early when it is
  // empty or its object has no KRV_ZombieBehaviour. The label is optional, since both methods test
  // text before writing it.
  r.add<KRV_grellonoff>("KRV_grellonoff")
      .field("Grellobj", &KRV_grellonoff::Grellobj)
      .field("text", &KRV_grellonoff::text)
      .op("OnoffFanction", &KRV_grellonoff::OnoffFanction);
}

// Registers the props by which noise, pushing and scares are set up. Tuning values and references
// are writable, while startPos and canSound are exposed for reading only.
void registerPerceptionProps(engine::ComponentRegistry& r) {
  r.add<KRV_NoiseBehaviour>("KRV_NoiseBehaviour")
      .field("used", &KRV_NoiseBehaviour::used)
      .field("noiseDistance", &KRV_NoiseBehaviour::noiseDistance)
      .readOnly("startPos", [](const KRV_NoiseBehaviour& n) { return n.startPos; })
      .op("Reset", &KRV_NoiseBehaviour::Reset);
  r.add<KRV_PushBehaviour>("KRV_PushBehaviour")
      .field("force", &KRV_PushBehaviour::force)
      .field("doNoise", &KRV_PushBehaviour::doNoise)
      .field("high", &KRV_PushBehaviour::high)
      .field("low", &KRV_PushBehaviour::low)
      .field("source", &KRV_PushBehaviour::source)
      .field("rb", &KRV_PushBehaviour::rb)
      .readOnly("canSound", [](const KRV_PushBehaviour& p) { return p.canSound; })
      .op("ContactWithPlayer", &KRV_PushBehaviour::ContactWithPlayer)
      .op("ContactWithGrell", &KRV_PushBehaviour::ContactWithGrell);
  // Has fields but no operations, so it can be configured through the registry but not triggered
  // by name.
  r.add<KRV_HorrorTrigger>("KRV_HorrorTrigger")
      .field("player", &KRV_HorrorTrigger::player)
      .field("horrorObject", &KRV_HorrorTrigger::horrorObject)
      .field("radius", &KRV_HorrorTrigger::radius)
      .field("minYRotation", &KRV_HorrorTrigger::minYRotation)
      .field("maxYRotation", &KRV_HorrorTrigger::maxYRotation);
}

void registerAreas(engine::ComponentRegistry& r) {
  // One field, the kind, is all that is registered here; the container below shows its positions
  // as a read-only list.
  r.add<KRV_ItemPositionBehaviour>("KRV_ItemPositionBehaviour").field("type", &KRV_ItemPositionBehaviour::type);
  r.add<KRV_ItemsContainerBehaviour>("KRV_ItemsContainerBehaviour")
      .readOnly("positions", [](const KRV_ItemsContainerBehaviour& c) { return c.positions; });
  // The records are written as two lists of one length: the items and their kinds.
  using M = KRV_ItemsManager;
  // Each record holds an item and its kind, and both lists are views of the same reorderableItems
  // vector: index i in one belongs to index i in the other. The two setters treat the length
  // differently, which is what lets them be called in either order.
  r.add<M>("KRV_ItemsManager")
      .field(
          "reorderableItems",
          [](const M& m) {
            // A new list is built on each read, in record order. Changing it does not change the
            // manager until it is written back through the setter.
            std::vector<engine::Ref<engine::Transform>> items;
            for (const auto& e : m.reorderableItems) items.push_back(e.item);
            return items;
          },
          [](M& m, std::vector<engine::Ref<engine::Transform>> items) {
            // The item list decides the length. Going from five records to three drops the last
            // two together with their kinds; growing adds records whose kind keeps its default
            // until the other list is written.
            m.reorderableItems.resize(items.size());
            for (std::size_t i = 0; i < items.size(); ++i) m.reorderableItems[i].item = items[i];
          })
      .field(
          "reorderableItemTypes",
          [](const M& m) {
            std::vector<KRV_itemName> kinds;
            for (const auto& e : m.reorderableItems) kinds.push_back(e.type);
            return kinds;
          },
          [](M& m, std::vector<KRV_itemName> kinds) {
            // Only grows, never shrinks, so a short list of kinds cannot drop items. With three
            // records and two kinds the size stays max(3, 2) = 3 and the third keeps its kind.
            // With kinds written first, five of them into an empty manager make five records whose
            // items are filled in by the other setter.
            m.reorderableItems.resize(std::max(m.reorderableItems.size(), kinds.size()));
            for (std::size_t i = 0; i < kinds.size(); ++i) m.reorderableItems[i].type = kinds[i];
          })
      .readOnly("containers", [](const M& m) { return m.containers; })
      .op("ReorderItems", &M::ReorderItems);
  r.add<KRV_PositionBehaviour>("KRV_PositionBehaviour")
      .field("place", &KRV_PositionBehaviour::place)
      .field("type", &KRV_PositionBehaviour::type)
      .field("isCenter", &KRV_PositionBehaviour::isCenter)
      .field("needSchoolOpened", &KRV_PositionBehaviour::needSchoolOpened);
  // Gives only the number of areas; the records themselves are not reachable through this field.
  r.add<KRV_PositionsController>("KRV_PositionsController")
      .readOnly("areaCount", [](const KRV_PositionsController& c) { return static_cast<int>(c.positions.size()); });
  r.add<KRV_EnableOneRandomObject>("KRV_EnableOneRandomObject").field("objects", &KRV_EnableOneRandomObject::objects);
}

}  // namespace

// Call this after the engine's own types are registered, because registerGrell checks for NavAgent
// at that moment. Only the three stalker enumerations are guarded against being added twice; the
// component registrations have no such test here.
void registerStalkerComponents(engine::ComponentRegistry& registry) {
  registerEnums(registry);
  registerGrell(registry);
  registerPerceptionProps(registry);
  registerAreas(registry);
}

}  // namespace game
