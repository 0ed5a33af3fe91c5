#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the doors, locks and keys (openables, the door registry, the keys, the falling-key
/// trigger, the safe) and the Grell's door handler, with their fields and bindable operations.
/// Call after the engine's components and the touch contract (registerTouchableComponents), whose
/// fields the openables and keys take over.
void registerDoorComponents(engine::ComponentRegistry& registry);

}  // namespace game
