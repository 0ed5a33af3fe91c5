#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the world's shared enumerations (each only if no other module has yet) and the touch
/// contract: KRV_TouchableElement, KRV_TakeableObject, KRV_TouchableMessage, KRV_WindowMessageTrigger.
/// Call after the engine's components and before the door and Grell registrations.
void registerTouchableComponents(engine::ComponentRegistry& registry);

/// The world's shared enumerations (item names, item places, object types, areas and area
/// types), each registered only if it is not there yet; every module that names them calls this.
void registerWorldEnumerations(engine::ComponentRegistry& registry);

}  // namespace game
