/*
 * Makes the animation components usable from scene data and connects clip events to registered
 * operations. Registration describes the wrap modes, the shared player base and the two concrete
 * players. Separately, the router installed in the world's AnimationSystem looks up an event's
 * function name among the operations of the animated object's components and calls the matches
 * through the registry. Routing therefore depends on the component types being registered.
 */
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/WrapMode.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"

namespace engine {

void registerAnimComponents(ComponentRegistry& registry) {
  // Comes before the wrapMode field, because an enumeration's codec throws if its table is
  // missing.
  registry.addEnum<WrapMode>("WrapMode", {{"Default", WrapMode::Default},
                                          {"Once", WrapMode::Once},
                                          {"Loop", WrapMode::Loop},
                                          {"PingPong", WrapMode::PingPong},
                                          {"ClampForever", WrapMode::ClampForever}});
  // Registered ahead of Animation and Animator, which both name it as their base.
  registry.addAbstract<AnimationPlayer>("AnimationPlayer").field("unscaledTime", &AnimationPlayer::unscaledTime);
  registry.add<Animation>("Animation")
      .base<AnimationPlayer>()
      .field("clipNames", &Animation::clipNames)
      .field("defaultClip", &Animation::defaultClip)
      .field("playAutomatically", &Animation::playAutomatically)
      .field("wrapMode", &Animation::wrapMode)
      .readOnly("isPlaying", &Animation::isPlaying)
      .op("Play", [](Animation& a, const std::string& clip) { a.Play(clip); })
      .op("CrossFade", [](Animation& a, const std::string& clip, float seconds) { a.CrossFade(clip, seconds); })
      .op("PlayQueued", [](Animation& a, const std::string& clip) { a.PlayQueued(clip); })
      .op("Stop", [](Animation& a) { a.Stop(); })
      .op("Rewind", [](Animation& a) { a.Rewind(); })
      .op("IsPlaying", [](Animation& a, const std::string& clip) { return a.IsPlaying(clip); });
  registry.add<Animator>("Animator")
      .base<AnimationPlayer>()
      .field("states", &Animator::states)
      .field("defaultState", &Animator::defaultState)
      .field("speed", &Animator::speed)
      .readOnly("currentState", &Animator::currentStateName)
      .op("Play", [](Animator& a, const std::string& state) { a.Play(state); })
      .op("CrossFade", [](Animator& a, const std::string& state, float seconds) { a.CrossFade(state, seconds); })
      .op("SetFloat", &Animator::SetFloat)
      .op("SetInteger", &Animator::SetInteger)
      .op("SetBool", &Animator::SetBool)
      .op("SetTrigger", &Animator::SetTrigger)
      .op("ResetTrigger", &Animator::ResetTrigger);
}

void routeAnimationEventsToOperations(World& world, const ComponentRegistry& registry) {
  world.service<AnimationSystem>().setEventRouter([&registry](GameObject& object, const AnimationEvent& event) {
    // References are collected first, because a called operation may add or remove components and
    // so disturb a loop over the live list.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.components()) targets.emplace_back(c.get());
    bool delivered = false;
    for (auto& ref : targets) {
      Component* c = ref.get();
      // A component destroyed by an earlier call leaves an empty reference and is skipped.
      const ComponentType* type = c ? registry.typeOf(*c) : nullptr;
      const OpInfo* op = type ? type->op(event.functionName) : nullptr;
      // An event supplies one argument at most, so operations with more parameters cannot be
      // served.
      if (!op || op->params.size() > 1) continue;
      // The event's parameter that fits the operation's argument, as clip events pass them.
      nlohmann::json args = nlohmann::json::array();
      // Without parameters the list stays empty. With an event holding float 0.5 and int 2, a
      // Float operation gets [0.5], an Int one [2] and a Bool one [true].
      if (op->params.size() == 1) {
        switch (op->params[0].kind()) {
          case FieldType::Kind::String: args.push_back(event.stringParameter); break;
          case FieldType::Kind::Float: args.push_back(event.floatParameter); break;
          case FieldType::Kind::Int:
          case FieldType::Kind::Enum: args.push_back(event.intParameter); break;
          case FieldType::Kind::Bool: args.push_back(event.intParameter != 0); break;
          // This continues the component loop, not the switch, so an operation with another
          // argument kind is not called.
          default: continue;
        }
      }
      // The loop does not stop at a success, so several components can react to one event; a
      // single successful call is enough to report it as delivered.
      if (registry.call(*c, op->name, args)) delivered = true;
    }
    return delivered;
  });
}

}  // namespace engine
