/*
 * Tells the component registry about the ambient effects, the waypoint movers and the creature
 * trap, one chain of named fields per type. The ease table comes first, since the movers' easeType
 * field uses it, and the shared mover base is registered before the two types that build on it.
 * Several registered fields are working values that their component overwrites at startup, as
 * noted at each chain.
 */
#include "game/extras/RegisterExtrasComponents.h"

#include <typeindex>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/extras/KRV_AnimationSpeedController.h"
#include "game/extras/KRV_BlinkEffect.h"
#include "game/extras/KRV_CandleLightFlicker.h"
#include "game/extras/KRV_FlickeringImage.h"
#include "game/extras/KRV_ImageAndLightFlicker.h"
#include "game/extras/KRV_MoveOnEnableAnimated.h"
#include "game/extras/KRV_MoveOnEnableManu.h"
#include "game/extras/KRV_MoveOnTrigger.h"
#include "game/extras/KRV_TorchFlicker.h"
#include "game/extras/LightFlicker.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace game {

void registerExtrasComponents(engine::ComponentRegistry& registry) {
  using engine::Ease;
  // The table is added only if no one has registered Ease yet, so this call can share the enum
  // with other registrations. An ease missing from this list has no name here.
  if (!registry.enumTableFor(std::type_index(typeid(Ease)))) {
    registry.addEnum<Ease>("Ease", {{"Linear", Ease::Linear},
                                    {"InQuad", Ease::InQuad},
                                    {"OutQuad", Ease::OutQuad},
                                    {"InOutQuad", Ease::InOutQuad},
                                    {"InCubic", Ease::InCubic},
                                    {"OutCubic", Ease::OutCubic},
                                    {"InOutCubic", Ease::InOutCubic},
                                    {"InSine", Ease::InSine},
                                    {"OutSine", Ease::OutSine},
                                    {"InOutSine", Ease::InOutSine},
                                    {"InBack", Ease::InBack},
                                    {"OutBack", Ease::OutBack},
                                    {"InOutBack", Ease::InOutBack}});
  }

  // Awake overwrites baseIntensity whenever it has a light, so a value set before then lasts only
  // without one. Changing it later shifts the whole band, as Update reads it every frame.
  registry.add<LightFlicker>("LightFlicker")
      .field("flicker", &LightFlicker::flicker)
      .field("flickerIntensity", &LightFlicker::flickerIntensity)
      .field("baseIntensity", &LightFlicker::baseIntensity)
      .field("lightComp", &LightFlicker::lightComp);
  // Start replaces baseIntensity in the same way. The lift band is made of compile-time constants
  // and so is not among the fields.
  registry.add<KRV_TorchFlicker>("KRV_TorchFlicker")
      .field("torchLight", &KRV_TorchFlicker::torchLight)
      .field("baseIntensity", &KRV_TorchFlicker::baseIntensity);
  using C = KRV_CandleLightFlicker;
  // candleLight has to be assigned: this component does not look for a light on its own object,
  // and without one Update does nothing.
  registry.add<C>("KRV_CandleLightFlicker")
      .field("candleLight", &C::candleLight)
      .field("minIntensity", &C::minIntensity)
      .field("maxIntensity", &C::maxIntensity)
      .field("flickerSpeed", &C::flickerSpeed);
  using FI = KRV_FlickeringImage;
  // flickerSpeed is the longest pause, so a larger value makes the flicker slower. originalColor
  // is taken from the image at Start, which replaces any value set earlier.
  registry.add<FI>("KRV_FlickeringImage")
      .field("targetImage", &FI::targetImage)
      .field("minAlpha", &FI::minAlpha)
      .field("maxAlpha", &FI::maxAlpha)
      .field("flickerSpeed", &FI::flickerSpeed)
      .field("originalColor", &FI::originalColor);
  using IL = KRV_ImageAndLightFlicker;
  // The alpha and intensity ranges are drawn separately, so a bright light can meet a faint image
  // in the same step. originalImageColor is again overwritten at Start when there is an image.
  registry.add<IL>("KRV_ImageAndLightFlicker")
      .field("targetImage", &IL::targetImage)
      .field("targetLight", &IL::targetLight)
      .field("minAlpha", &IL::minAlpha)
      .field("maxAlpha", &IL::maxAlpha)
      .field("minIntensity", &IL::minIntensity)
      .field("maxIntensity", &IL::maxIntensity)
      .field("flickerSpeed", &IL::flickerSpeed)
      .field("originalImageColor", &IL::originalImageColor);
  // text has no fallback to the same object; left unassigned, the blink never starts.
  registry.add<KRV_BlinkEffect>("KRV_BlinkEffect")
      .field("text", &KRV_BlinkEffect::text)
      .field("fadeDuration", &KRV_BlinkEffect::fadeDuration)
      .field("delayBetweenFades", &KRV_BlinkEffect::delayBetweenFades);
  // Both fields are read only in Start, so they must be set before it runs.
  registry.add<KRV_AnimationSpeedController>("KRV_AnimationSpeedController")
      .field("animator", &KRV_AnimationSpeedController::animator)
      .field("speedMultiplier", &KRV_AnimationSpeedController::speedMultiplier);

  using W = KRV_WaypointMover;
  // Registered as abstract because the class leaves typeName to its derived movers; it is here to
  // give them the shared fields. currentIndex does not choose a starting point, since OnEnable
  // resets it to 0 before the first leg. The running tween is left out, being state that the mover
  // makes for itself.
  registry.addAbstract<W>("KRV_WaypointMover")
      .field("startPoint", &W::startPoint)
      .field("targetPoints", &W::targetPoints)
      .field("duration", &W::duration)
      .field("easeType", &W::easeType)
      .field("currentIndex", &W::currentIndex);
  using M = KRV_MoveOnEnableManu;
  // base<W>() ties in the walk's fields, so only the footstep ones are listed.
  registry.add<M>("KRV_MoveOnEnableManu")
      .base<W>()
      .field("audioSource", &M::audioSource)
      .field("footstepClip", &M::footstepClip)
      .field("footstepInterval", &M::footstepInterval);
  using A = KRV_MoveOnEnableAnimated;
  // An empty animname is allowed and means that no state is played.
  registry.add<A>("KRV_MoveOnEnableAnimated")
      .base<W>()
      .field("animator", &A::animator)
      .field("animname", &A::animname);

  using T = KRV_MoveOnTrigger;
  // OffYsolde is also run by the trap itself, one second after Start. Calling it once the trap has
  // fired stops the creature's path agent again.
  registry.add<T>("KRV_MoveOnTrigger")
      .field("objectToTeleport", &T::objectToTeleport)
      .field("targetObject", &T::targetObject)
      .field("rightdoor", &T::rightdoor)
      .field("leftdoor", &T::leftdoor)
      .op("OffYsolde", &T::OffYsolde);
}

}  // namespace game
