#pragma once

namespace engine {

class ComponentRegistry;
class World;

/// Registers every engine component type of the modules in this build (their public fields,
/// enumerations and bindable operations). Call once per registry, before the game's own types.
void registerEngineComponents(ComponentRegistry& registry);

// One per engine module; each exists when GRELL_SCENE_HAS_<MODULE> is defined.
void registerPhysicsComponents(ComponentRegistry& registry);
void registerRenderComponents(ComponentRegistry& registry);
void registerUiComponents(ComponentRegistry& registry);
void registerAudioComponents(ComponentRegistry& registry);
void registerAnimComponents(ComponentRegistry& registry);
void registerNavComponents(ComponentRegistry& registry);

/// Clip events that no component handles in code go to the registered operation of that name
/// on the components of the animated object, with the event's parameter that fits its
/// argument (string, float, int or bool from the int). The registry must outlive the world.
void routeAnimationEventsToOperations(World& world, const ComponentRegistry& registry);

}  // namespace engine
