/*
 * Describes the player components to the registry, one chain of calls per type. In these chains
 * field and layerMask hand over member pointers, readOnly hands over a getter that returns a copy,
 * and op hands over a member function or a lambda around one. What the controllers share is
 * described once on KRV_MyController, which the two derived controllers name as their base; the
 * hiding places do the same with KRV_HiddenElement. The names are string literals that the
 * compiler does not compare with the members, so renaming a member leaves its registered name as
 * it was.
 */
#include "game/player/RegisterPlayerComponents.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Light.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/player/KRV_BabyController.h"
#include "game/player/KRV_BloodDecalsBehaviour.h"
#include "game/player/KRV_CameraMoveAnimation.h"
#include "game/player/KRV_DragZone.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_FirstPersonCamera.h"
#include "game/player/KRV_HiddenTrigger.h"
#include "game/player/KRV_HoleTrigger.h"
#include "game/player/KRV_Joystick.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_DollBombLauncher.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/player/KRV_SmoothMouseLook.h"
#include "game/player/KRV_TorchLightDistance.h"
#include "game/player/KRV_camerafinder.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/KRV_TouchableElement.h"

namespace game {

namespace {

// Fields and operations of KRV_MyController, for it and every controller derived from it.
template <class B>
B& controllerFields(B& b) {
  using C = KRV_MyController;
  // The chain ends in the builder it began with, since its result is bound to B&, so a caller
  // could go on adding to it. State such as isHidden, blocked or lastVelocity has a getter only;
  // turning one into a field would let it be set past the controller's own operations.
  // UpdateStandUp is wrapped in a lambda to bind the call without an argument, while the call with
  // a bool is bound on KRV_PlayerController as UpdateStandUpTo.
  return b.field("movement", &C::movement)
      .layerMask("touchableLayer", &C::touchableLayer)
      .readOnly("current", [](const C& c) { return c.current; })
      .readOnly("objectOnHand", [](const C& c) { return c.objectOnHand; })
      .readOnly("hasTouchableInFront", [](const C& c) { return c.hasTouchableInFront; })
      .field("touchingItemNameTxt", &C::touchingItemNameTxt)
      .field("actionNameTxt", &C::actionNameTxt)
      .readOnly("hasObjectOnHand", [](const C& c) { return c.hasObjectOnHand; })
      .readOnly("canCheckAction", [](const C& c) { return c.canCheckAction; })
      .field("eyesTrans", &C::eyesTrans)
      .field("standup", &C::standup)
      .field("objectPosition", &C::objectPosition)
      .field("feetPosition", &C::feetPosition)
      .readOnly("isHidden", [](const C& c) { return c.isHidden; })
      .readOnly("currentHide", [](const C& c) { return c.currentHide; })
      .layerMask("elevatorLayer", &C::elevatorLayer)
      .field("cam", &C::cam)
      .readOnly("controller", [](const C& c) { return c.controller; })
      .readOnly("lastVelocity", [](const C& c) { return c.lastVelocity; })
      .field("playerStartPosition", &C::playerStartPosition)
      .field("playerStartPositionIntro", &C::playerStartPositionIntro)
      .field("startRoomDoor", &C::startRoomDoor)
      .field("source", &C::source)
      .readOnly("knowsGrellFollowsHim", [](const C& c) { return c.knowsGrellFollowsHim; })
      .readOnly("canPlayTensionSound", [](const C& c) { return c.canPlayTensionSound; })
      .field("dead", &C::dead)
      .layerMask("techo", &C::techo)
      .field("persecutionClip", &C::persecutionClip)
      .field("heartClip", &C::heartClip)
      .layerMask("canSeeGrellFromHide", &C::canSeeGrellFromHide)
      .readOnly("blocked", [](const C& c) { return c.blocked; })
      .op("BackToControlling", &C::BackToControlling)
      .op("StartControlling", &C::StartControlling)
      .op("StopControlling", &C::StopControlling)
      .op("BlockPlayer", &C::BlockPlayer)
      .op("UpdateStandUp", [](C& c) { c.UpdateStandUp(); })
      .op("CanCheckAction", &C::CanCheckAction)
      .op("CanStandup", &C::CanStandup)
      .op("OnObjectUsed", &C::OnObjectUsed)
      .op("IsHidden", &C::IsHidden)
      .op("CanPlayTensionAgain", &C::CanPlayTensionAgain)
      .op("OnSeenBetween", &C::OnSeenBetween)
      .op("CheckMusicHidden", &C::CheckMusicHidden)
      .op("SetPlayingClip", &C::SetPlayingClip)
      .op("StopPlayingClip", &C::StopPlayingClip)
      .op("OnFinishPersecution", &C::OnFinishPersecution)
      .op("StartMessage", &C::StartMessage)
      .op("FallHole", &C::FallHole);
}

}  // namespace

// The blocks are ordered so that a base is added before the types that name it: KRV_MyController
// before its two controllers, and KRV_HiddenElement before KRV_FastHide and KRV_HiddenTrigger. A
// new derived type belongs below its base.
void registerPlayerComponents(engine::ComponentRegistry& registry) {
  // The lookup goes by C++ type, so an enumeration that was added to the same registry earlier is
  // kept and not added twice. The check covers the enumeration alone; the components below are
  // added without one.
  if (!registry.enumTableFor(std::type_index(typeid(CurrentControl)))) {
    // The pairs are written out by hand, so a new enumerator needs a pair of its own here before
    // it has a name in the table.
    registry.addEnum<CurrentControl>("CurrentControl",
                                     {{"Ispc", CurrentControl::Ispc}, {"Ismobile", CurrentControl::Ismobile}});
  }

  using W = KRV_PlayerMovement;
  // The step settings, the references and currentControl can be set. The input, the move direction
  // and the step counters are returned by value, so a reader gets them as they stand at that
  // moment and cannot change them through the registry.
  registry.add<W>("KRV_PlayerMovement")
      .field("m_RunstepLenghten", &W::m_RunstepLenghten)
      .field("m_StickToGroundForce", &W::m_StickToGroundForce)
      .field("m_GravityMultiplier", &W::m_GravityMultiplier)
      .field("m_StepInterval", &W::m_StepInterval)
      .field("m_FootstepSounds", &W::m_FootstepSounds)
      .field("m_Camera", &W::m_Camera)
      .field("eyesPosition", &W::eyesPosition)
      .field("currentControl", &W::currentControl)
      .field("joystick", &W::joystick)
      .field("m_IsWalking", &W::m_IsWalking)
      .readOnly("m_Input", [](const W& w) { return w.m_Input; })
      .readOnly("m_MoveDir", [](const W& w) { return w.m_MoveDir; })
      .readOnly("m_PreviouslyGrounded", [](const W& w) { return w.m_PreviouslyGrounded; })
      .readOnly("m_StepCycle", [](const W& w) { return w.m_StepCycle; })
      .readOnly("m_NextStep", [](const W& w) { return w.m_NextStep; });

  using J = KRV_Joystick;
  // MovementRange and the two axis names can be set, whereas m_StartPos can only be read.
  registry.add<J>("KRV_Joystick")
      .field("MovementRange", &J::MovementRange)
      .field("horizontalAxisName", &J::horizontalAxisName)
      .field("verticalAxisName", &J::verticalAxisName)
      .readOnly("m_StartPos", [](const J& j) { return j.m_StartPos; })
      .op("Reset", &J::Reset)
      .op("UnRegisterAxis", &J::UnRegisterAxis)
      .op("UpdateFromPC", &J::UpdateFromPC);

  // Registered by name alone, with no field or operation listed, so this registration offers
  // nothing to set or call.
  registry.add<KRV_DragZone>("KRV_DragZone");

  using L = KRV_SimpleSmoothMouseLook;
  // desiredX and desiredY are yaw and pitch in degrees, the same members that
  // PlayerAutomationAvatar::lookToward writes. That method wraps the yaw and holds the pitch
  // within kPitchLimit before storing them; a value set through these fields does not pass through
  // those steps. canLook is writable as well: while it is false, controllerLook returns at once
  // and lookToward refuses with a reason.
  registry.add<L>("KRV_SimpleSmoothMouseLook")
      .field("camTransform", &L::camTransform)
      .field("player", &L::player)
      .field("desiredX", &L::desiredX)
      .field("desiredY", &L::desiredY)
      .field("canLook", &L::canLook)
      .field("invertY", &L::invertY)
      .field("sensivityValue", &L::sensivityValue)
      .field("pcSensitivity", &L::pcSensitivity)
      .field("itemPosition", &L::itemPosition)
      .readOnly("lastPos", [](const L& l) { return l.lastPos; })
      .readOnly("playerLastDir", [](const L& l) { return l.playerLastDir; })
      .readOnly("lastDirection", [](const L& l) { return l.lastDirection; })
      .field("gameOverAnim", &L::gameOverAnim)
      .field("offset", &L::offset)
      .field("tourchlight", &L::tourchlight)
      .field("gameoverlight", &L::gameoverlight)
      .field("fireparticle", &L::fireparticle)
      .field("minZoomPosition", &L::minZoomPosition)
      .field("bumperRayOffset", &L::bumperRayOffset)
      .field("zoomSpeed", &L::zoomSpeed)
      .field("bumperDistanceCheck", &L::bumperDistanceCheck)
      .op("StartCamera", &L::StartCamera)
      .op("DoOrbit", &L::DoOrbit)
      .op("ChangeCameraSensivity", &L::ChangeCameraSensivity)
      .op("StartLookingGrell", &L::StartLookingGrell)
      .op("OnFallInHole", &L::OnFallInHole)
      .op("OnOpenWindow", &L::OnOpenWindow)
      .op("OnHideWindow", &L::OnHideWindow)
      .op("OnUsedDoll", &L::OnUsedDoll)
      .op("OnFinishUsingDoll", &L::OnFinishUsingDoll)
      .op("StartGameOverAnimation", &L::StartGameOverAnimation);

  using A = KRV_CameraMoveAnimation;
  // The three PlayFallBody operations are bound one by one, because an entry ties one name to one
  // function. anim has a getter only, unlike canAnimate and fallPosition.
  registry.add<A>("KRV_CameraMoveAnimation")
      .readOnly("anim", [](const A& a) { return a.anim; })
      .field("canAnimate", &A::canAnimate)
      .field("fallPosition", &A::fallPosition)
      .op("CameraStepAnimation", &A::CameraStepAnimation)
      .op("CameraIdleAnimation", &A::CameraIdleAnimation)
      .op("StopAllAnimations", &A::StopAllAnimations)
      .op("ResetAnimation", &A::ResetAnimation)
      .op("PlayDiedAnimation", &A::PlayDiedAnimation)
      .op("PlayFallHoleAnimation", &A::PlayFallHoleAnimation)
      .op("PlayFallBody1", &A::PlayFallBody1)
      .op("PlayFallBody2", &A::PlayFallBody2)
      .op("PlayFallBody3", &A::PlayFallBody3)
      .op("OnFinishFall", &A::OnFinishFall)
      .op("ThrowHat", &A::ThrowHat);

  using T = KRV_TorchLightDistance;
  // The distance, intensity and range settings are read in computeTargets, which after Start runs
  // only when the torch has moved or turned, so a change to them shows on a resting torch only
  // after its next movement. smoothSpeed is read on every smoothing step and acts at once. The two
  // targets are results that the next computation overwrites, hence the getters.
  registry.add<T>("KRV_TorchLightDistance")
      .field("torchLight", &T::torchLight)
      .field("torchTransform", &T::torchTransform)
      .field("maxDistance", &T::maxDistance)
      .field("minIntensity", &T::minIntensity)
      .field("maxIntensity", &T::maxIntensity)
      .field("minRange", &T::minRange)
      .field("maxRange", &T::maxRange)
      .field("smoothSpeed", &T::smoothSpeed)
      .readOnly("targetIntensity", [](const T& t) { return t.targetIntensity; })
      .readOnly("targetRange", [](const T& t) { return t.targetRange; });

  registry.add<KRV_BloodDecalsBehaviour>("KRV_BloodDecalsBehaviour");
  // Nothing is listed because nothing can be tuned: the interval is a compile-time constant, and
  // the canvas is taken from the component's own game object.
  registry.add<KRV_camerafinder>("KRV_camerafinder");

  using F = KRV_FirstPersonCamera;
  // Several names match those of KRV_SimpleSmoothMouseLook, but the pointers refer to this class's
  // own members, so setting canLook or invertY on one component leaves the other as it was.
  registry.add<F>("KRV_FirstPersonCamera")
      .field("player", &F::player)
      .field("camTransform", &F::camTransform)
      .field("desiredX", &F::desiredX)
      .field("desiredY", &F::desiredY)
      .field("sensitivityX", &F::sensitivityX)
      .field("sensitivityY", &F::sensitivityY)
      .field("canLook", &F::canLook)
      .field("invertY", &F::invertY);

  using S = KRV_SmoothMouseLook;
  // The angles, drift and velocities are private working state and stay out of the list. Values
  // set here must keep minPitch at or below maxPitch, as std::clamp in Update has undefined
  // behaviour for a reversed pair.
  registry.add<S>("KRV_SmoothMouseLook")
      .field("sensitivity", &S::sensitivity)
      .field("smoothing", &S::smoothing)
      .field("minPitch", &S::minPitch)
      .field("maxPitch", &S::maxPitch);

  // The named variable gives controllerFields something to bind its non-const reference to.
  auto base = registry.add<KRV_MyController>("KRV_MyController");
  controllerFields(base);
  // The shared fields come through the base, not through a second controllerFields call.
  // currentscanename is read from the class, so its getter ignores the instance and gives the same
  // value for each one. UpdateStandUpTo has a name of its own to stay apart from the base's
  // UpdateStandUp, which is bound without an argument.
  registry.add<KRV_PlayerController>("KRV_PlayerController")
      .base<KRV_MyController>()
      .readOnly("lastTime", [](const KRV_PlayerController& p) { return p.lastTime; })
      .readOnly("currentscanename", [](const KRV_PlayerController&) { return KRV_PlayerController::currentscanename; })
      .op("UpdateStandUpTo", [](KRV_PlayerController& p, bool set) { p.UpdateStandUp(set); });
  using D = KRV_BabyController;
  // Lists only what goes beyond the shared controller fields, which again come through the base.
  registry.add<D>("KRV_BabyController")
      .base<KRV_MyController>()
      .field("dollSpeed", &D::dollSpeed)
      .field("explosionEffect", &D::explosionEffect)
      .field("doll", &D::doll)
      .field("rope", &D::rope)
      .field("dynamite", &D::dynamite)
      .op("DismountDoll", &D::DismountDoll)
      .op("Explode", &D::Explode)
      .op("OnExploded", &D::OnExploded);

  registry.add<KRV_DollBombLauncher>("KRV_DollBombLauncher").op("UseDoll", &KRV_DollBombLauncher::UseDoll);

  using P = KRV_PlayersManager;
  // isBaby has a getter only, so the registry offers the operations below but no way to flip the
  // flag by itself.
  registry.add<P>("KRV_PlayersManager")
      .field("child", &P::child)
      .field("baby", &P::baby)
      .readOnly("isBaby", [](const P& p) { return p.isBaby; })
      .op("StartChild", &P::StartChild)
      .op("BackToChild", &P::BackToChild)
      .op("WaitAndBackToChild", &P::WaitAndBackToChild)
      .op("ExplodeDoll", &P::ExplodeDoll);

  using H = KRV_HiddenElement;
  // Describes what the hiding places have in common: door can be set, isHiddenHere can only be
  // read. Types that name H as their base do not list the two again.
  registry.add<H>("KRV_HiddenElement").field("door", &H::door).readOnly("isHiddenHere", [](const H& h) {
    return h.isHiddenHere;
  });
  registry.add<KRV_FastHide>("KRV_FastHide")
      .base<H>()
      .field("camPosition", &KRV_FastHide::camPosition)
      .field("grellPositionDiscover", &KRV_FastHide::grellPositionDiscover)
      .op("OnHide", &KRV_FastHide::OnHide)
      .op("OnExitHide", &KRV_FastHide::OnExitHide);
  // The base call is the whole description, as this type lists nothing beyond door and
  // isHiddenHere.
  registry.add<KRV_HiddenTrigger>("KRV_HiddenTrigger").base<H>();
  registry.add<KRV_HoleTrigger>("KRV_HoleTrigger");
}

}  // namespace game
