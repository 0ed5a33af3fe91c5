#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the desktop settings pages, the brightness screen and the captions.
void registerDesktopSettingsComponents(engine::ComponentRegistry& registry);

}  // namespace game
