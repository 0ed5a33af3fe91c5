#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the ending: the exit door, the cinematics, the victory shot, the cinematic camera's
/// events and the stand-alone scene exit. Call after the touch contract (registerTouchableComponents),
/// whose fields the exit door takes over.
void registerEndingComponents(engine::ComponentRegistry& registry);

}  // namespace game
