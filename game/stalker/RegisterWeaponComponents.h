#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the shotgun, its ammunition, the difficulty set-up and
/// the Grell's head and neck controllers. Call after the touch contract and the player's components.
void registerWeaponComponents(engine::ComponentRegistry& registry);

}  // namespace game
