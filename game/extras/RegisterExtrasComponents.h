#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the ambient effects (light and image flickers, the text blink, the animator
/// speed), the waypoint movers and the trap that sets the second creature loose, and the
/// tween ease names their fields use. Call after the door components.
void registerExtrasComponents(engine::ComponentRegistry& registry);

}  // namespace game
