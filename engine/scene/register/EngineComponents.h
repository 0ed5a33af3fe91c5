#pragma once

namespace engine {

class ComponentRegistry;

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

}  // namespace engine
