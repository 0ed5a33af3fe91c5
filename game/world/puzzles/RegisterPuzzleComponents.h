#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// The code pads, the lift and its shutters, the generator lever, the pedestal and the ritual.
/// After the touch contract and the doors.
void registerPuzzleComponents(engine::ComponentRegistry& registry);

}  // namespace game
