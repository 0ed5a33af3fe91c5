#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the run spine's components (settings, progress, game manager, sounds, music,
/// messages, the run flow, the transition fade) with their fields and bindable
/// operations. Call after the engine's own components.
void registerCoreComponents(engine::ComponentRegistry& registry);

}  // namespace game
