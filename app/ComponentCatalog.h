#pragma once

namespace engine {
class ComponentRegistry;
}

namespace app {

/// Registers every component type a scene file may name: the engine's and the game's.
void registerAllComponents(engine::ComponentRegistry& registry);

}  // namespace app
