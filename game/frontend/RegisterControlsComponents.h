#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the controls page of the settings window and the HUD's prompts by device.
void registerControlsComponents(engine::ComponentRegistry& registry);

}  // namespace game
