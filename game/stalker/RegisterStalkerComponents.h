#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the Grell and its helpers (clip events, noise trap, pushable props, the scare,
/// the test switch) and the item and area registries with their fields, enumerations and
/// bindable operations. Call after the engine's components and the player's and world's.
void registerStalkerComponents(engine::ComponentRegistry& registry);

}  // namespace game
