#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the physical props: the trap door with its trigger, board and nails, the
/// easy-mode blockers, the radio, the mannequin and its rope, and the chain. Call after the
/// doors (registerDoorComponents), whose openable the trap door extends.
void registerPropComponents(engine::ComponentRegistry& registry);

}  // namespace game
