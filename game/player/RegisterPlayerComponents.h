#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the player's components (walker, stick, look area, look controller, camera rig,
/// torch, view helpers, controllers, players manager, hiding places, hole) with their fields and
/// bindable operations, and the CurrentControl enumeration. Call after the engine's components
/// and the touch contract (registerTouchableComponents).
void registerPlayerComponents(engine::ComponentRegistry& registry);

}  // namespace game
