/*
 * Describes the puzzle components to the component registry: the name of each, its base, the
 * fields that can be read or written, and the ops that can be called. Three helpers share the
 * work: code pads, the lift with the shutters, and the ritual with the lever and the pedestal.
 * KRV_TouchableElement, KRV_OpenCloseBehaviour and KRV_TakeableObject are named as bases but not
 * registered here.
 */
#include "game/world/puzzles/RegisterPuzzleComponents.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavCut.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/puzzles/KRV_AbcdCodeBehaviour.h"
#include "game/world/puzzles/KRV_BookBlockingBehaviour.h"
#include "game/world/puzzles/KRV_CodeButtonBehaviour.h"
#include "game/world/puzzles/KRV_CodeTouchBehivour.h"
#include "game/world/puzzles/KRV_ElevatorBehaviour.h"
#include "game/world/puzzles/KRV_ElevatorBlockerBehaviour.h"
#include "game/world/puzzles/KRV_ElevatorButtonBehaviour.h"
#include "game/world/puzzles/KRV_ElevatorCageTrigger.h"
#include "game/world/puzzles/KRV_FireBehivour.h"
#include "game/world/puzzles/KRV_LightSwitchBehaviour.h"
#include "game/world/puzzles/KRV_MagicLibraryBehaviour.h"
#include "game/world/puzzles/KRV_PersianaCustomAnimationBehaviour.h"
#include "game/world/puzzles/KRV_PersianaElevatorBehaviour.h"
#include "game/world/puzzles/KRV_RoomCodeBehaviour.h"
#include "game/world/puzzles/KRV_SkeletonBehaviour.h"
#include "game/world/puzzles/KRV_SkeletonLightBehaviour.h"

namespace game {

namespace {

// The shared pad and the shared button are each registered before the types that name them as
// base, so their fields and ops are listed once.
void registerCodePads(engine::ComponentRegistry& r) {
  using P = KRV_CodePadBehaviour;
  r.addAbstract<P>("KRV_CodePadBehaviour")
      .field("pressed", &P::pressed)
      .field("text", &P::text)
      .field("door", &P::door)
      .field("currentCode", &P::currentCode)
      .field("source", &P::source)
      .op("OnPressButton", &P::OnPressButton)
      .op("OnPressRemoveButton", &P::OnPressRemoveButton)
      .op("OnPressAcceptButton", &P::OnPressAcceptButton)
      .op("GetCodeString", &P::GetCodeString)
      .op("SetCode", &P::SetCode)
      .op("UpdateDisplay", &P::UpdateDisplay)
      .op("ClearDisplay", &P::ClearDisplay);
  r.add<KRV_AbcdCodeBehaviour>("KRV_AbcdCodeBehaviour")
      .base<P>()
      .field("Codeobj", &KRV_AbcdCodeBehaviour::Codeobj)
      .field("codetext", &KRV_AbcdCodeBehaviour::codetext);
  // The room pad adds no field of its own. A value written to the inherited currentCode before
  // Start doesn't last, because Start puts kNoCode back.
  r.add<KRV_RoomCodeBehaviour>("KRV_RoomCodeBehaviour").base<P>();

  using B = KRV_CodeButtonBehaviour;
  // The number sits on the base, so both button types below get it without listing it again.
  r.addAbstract<B>("KRV_CodeButtonBehaviour").base<KRV_TouchableElement>().field("number", &B::number);
  r.add<KRV_AbcdCodeButtonBehaviour>("KRV_AbcdCodeButtonBehaviour").base<B>();
  r.add<KRV_RoomCodeButtonBehaviour>("KRV_RoomCodeButtonBehaviour").base<B>();
  r.add<KRV_CodeTouchBehivour>("KRV_CodeTouchBehivour").base<KRV_TouchableElement>();
}

// Also covers the three shutters, which don't share one base: two derive from
// KRV_OpenCloseBehaviour, while KRV_PersianaCustomAnimationBehaviour is a plain touchable with its
// own opening.
void registerLift(engine::ComponentRegistry& r) {
  using L = KRV_ElevatorBehaviour;
  // Weight, works and busy are given as getters only: they can be inspected through the registry,
  // but changing them is left to the lift's own code.
  r.add<L>("KRV_ElevatorBehaviour")
      .readOnly("currentWeight", [](const L& l) { return l.currentWeight; })
      .field("aguja", &L::aguja)
      .field("anim", &L::anim)
      .readOnly("works", [](const L& l) { return l.works; })
      .readOnly("busy", [](const L& l) { return l.busy; })
      .field("cagetrigger", &L::cagetrigger)
      .field("itemPosition", &L::itemPosition)
      .field("explosiveBomb", &L::explosiveBomb)
      .field("mechanic", &L::mechanic)
      .field("cageAudioSource", &L::cageAudioSource)
      .field("loopClip", &L::loopClip)
      .field("finishClip", &L::finishClip)
      .op("UseElevator", &L::UseElevator);
  // The getter returns by value, so a reader gets a copy and can't alter the trigger's own
  // currentItems through it.
  r.add<KRV_ElevatorCageTrigger>("KRV_ElevatorCageTrigger")
      .readOnly("currentItems", [](const KRV_ElevatorCageTrigger& c) { return c.currentItems; })
      .op("IsMaterialForDoll", &KRV_ElevatorCageTrigger::IsMaterialForDoll)
      .op("RemoveItemsInCage", &KRV_ElevatorCageTrigger::RemoveItemsInCage);
  r.add<KRV_ElevatorButtonBehaviour>("KRV_ElevatorButtonBehaviour")
      .base<KRV_TouchableElement>()
      .field("elevator", &KRV_ElevatorButtonBehaviour::elevator);
  r.add<KRV_ElevatorMechanicSystemBehaviour>("KRV_ElevatorMechanicSystemBehaviour")
      .base<KRV_TouchableElement>()
      .field("elevator", &KRV_ElevatorMechanicSystemBehaviour::elevator);
  using Bl = KRV_ElevatorBlockerBehaviour;
  r.add<Bl>("KRV_ElevatorBlockerBehaviour")
      .base<KRV_TouchableElement>()
      .field("clavos", &Bl::clavos)
      .field("used", &Bl::used)
      .field("persiana", &Bl::persiana);
  // The callButton may stay unset. OnFinishAction then reports no shutter_opened step either,
  // since the step stands behind the same check.
  r.add<KRV_PersianaElevatorBehaviour>("KRV_PersianaElevatorBehaviour")
      .base<KRV_OpenCloseBehaviour>()
      .field("callButton", &KRV_PersianaElevatorBehaviour::callButton);
  // With opened written as true, a touch still moves the button but no longer raises the shutter.
  r.add<KRV_PersianaEntranceBehaviour>("KRV_PersianaEntranceBehaviour")
      .base<KRV_OpenCloseBehaviour>()
      .field("opened", &KRV_PersianaEntranceBehaviour::opened)
      .field("button", &KRV_PersianaEntranceBehaviour::button);
  using S = KRV_PersianaCustomAnimationBehaviour;
  // OpenPersiana is offered as an op because a touch on this shutter only speaks. Writing opened
  // isn't a substitute: it makes OpenPersiana return early, with the collider and the navmesh cut
  // left as they were.
  r.add<S>("KRV_PersianaCustomAnimationBehaviour")
      .base<KRV_TouchableElement>()
      .field("anim", &S::anim)
      .field("opened", &S::opened)
      .field("col", &S::col)
      .field("n", &S::n)
      .field("key_message", &S::key_message)
      .field("doNoise", &S::doNoise)
      .op("OpenPersiana", &S::OpenPersiana);
  // Without an itemPosition, or with nothing under it, the trigger stays silent.
  r.add<CheckItemOnTrigger>("CheckItemOnTrigger").field("itemPosition", &CheckItemOnTrigger::itemPosition);
}

void registerRitual(engine::ComponentRegistry& r) {
  using W = KRV_LightSwitchBehaviour;
  r.add<W>("KRV_LightSwitchBehaviour")
      .base<KRV_OpenCloseBehaviour>()
      .field("currentItem", &W::currentItem)
      .readOnly("hasItem", [](const W& w) { return w.hasItem; })
      .field("validIds", &W::validIds)
      .field("cable", &W::cable);
  using M = KRV_MagicLibraryBehaviour;
  // Only the references and the raised height can differ between scenes; the book's id, the delay,
  // the length of the rise and the impulses are constants of the class.
  r.add<M>("KRV_MagicLibraryBehaviour")
      .base<KRV_TouchableElement>()
      .field("bookParent", &M::bookParent)
      .field("blocker", &M::blocker)
      .field("usedPositionY", &M::usedPositionY);
  r.add<KRV_BookBlockingBehaviour>("KRV_BookBlockingBehaviour")
      .base<KRV_TakeableObject>()
      .field("blocking", &KRV_BookBlockingBehaviour::blocking)
      .field("pedestal", &KRV_BookBlockingBehaviour::pedestal);

  // The pieces are written as parallel lists of one length: labels, ids and props.
  using K = KRV_SkeletonBehaviour;
  // Makes the getter for one list: given a member pointer, it copies that member out of each piece
  // in order. Two pieces with the ids 4 and 9 read back as the list 4, 9.
  auto column = [](auto member) {
    return [member](const K& k) {
      // The member access yields a const reference, which a vector can't hold; decay_t leaves the
      // plain value type.
      std::vector<std::decay_t<decltype(k.pieces[0].*member)>> out;
      for (const auto& p : k.pieces) out.push_back(p.*member);
      return out;
    };
  };
  // Makes the matching setter, which writes one member and leaves the others alone, so the lists
  // can arrive in any order.
  auto fill = [](auto member) {
    return [member](K& k, std::vector<std::decay_t<decltype(std::declval<KRV_SkeletonPiece>().*member)>> values) {
      // The vector grows to fit but doesn't shrink, or a shorter list would drop pieces an earlier
      // one made. After three names, a list of two ids fills the first two pieces, and the third
      // keeps the id 0.
      if (k.pieces.size() < values.size()) k.pieces.resize(values.size());
      for (std::size_t i = 0; i < values.size(); ++i) k.pieces[i].*member = values[i];
    };
  };
  // The set flags and the count have no setter. Touched changes them together, and the ritual
  // starts only when the count equals the number of pieces, so writing one alone would break that.
  r.add<K>("KRV_SkeletonBehaviour")
      .base<KRV_TouchableElement>()
      .field("pieceNames", column(&KRV_SkeletonPiece::name), fill(&KRV_SkeletonPiece::name))
      .field("pieceValidIDs", column(&KRV_SkeletonPiece::validID), fill(&KRV_SkeletonPiece::validID))
      .field("pieceItems", column(&KRV_SkeletonPiece::item), fill(&KRV_SkeletonPiece::item))
      .readOnly("pieceSet", column(&KRV_SkeletonPiece::isSet))
      .readOnly("items", [](const K& k) { return k.items; })
      .field("Angleobject", &K::Angleobject)
      .field("canvas", &K::canvas)
      .field("Tesmiraobj", &K::Tesmiraobj)
      .field("doorsManager", &K::doorsManager)
      .op("CanPray", &K::CanPray);
  // Fireon is static, so the getter ignores the instance it is given and each fire reports the
  // same value.
  r.add<KRV_FireBehivour>("KRV_FireBehivour")
      .base<KRV_TouchableElement>()
      .field("Fire", &KRV_FireBehivour::Fire)
      .readOnly("Fireon", [](const KRV_FireBehivour&) { return KRV_FireBehivour::Fireon; });
  // The op is how a scene starts the flicker; the component doesn't start it by itself.
  r.add<KRV_SkeletonLightBehaviour>("KRV_SkeletonLightBehaviour")
      .field("l", &KRV_SkeletonLightBehaviour::l)
      .op("OnLightEnabled", &KRV_SkeletonLightBehaviour::OnLightEnabled);
}

}  // namespace

// No group names a base from another group, so the order of these three calls is free as far as
// bases go.
void registerPuzzleComponents(engine::ComponentRegistry& registry) {
  registerCodePads(registry);
  registerLift(registry);
  registerRitual(registry);
}

}  // namespace game
