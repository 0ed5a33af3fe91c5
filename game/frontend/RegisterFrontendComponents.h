#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the front end's components (transitions, menus, check boxes and their groups, the
/// font switch, the pause screen, the localised texts, the menu effects) with their fields and
/// bindable operations. Call after the core and player components.
void registerFrontendComponents(engine::ComponentRegistry& registry);

}  // namespace game
