#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the services' components: the ad facade and integration, the plug-in step, the
/// remote configuration with consent and the offline freeze, and the analytics trigger.
void registerServiceComponents(engine::ComponentRegistry& registry);

}  // namespace game
