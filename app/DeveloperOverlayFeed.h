#pragma once

namespace engine {
class World;
}

namespace app {

// Fills the developer overlay (F3) while it is shown: the scene, the Grell's
// state, target and noise level, the path it follows, and how the sound is
// heard. Scenes without a Grell show what they have.
void feedDeveloperOverlay(engine::World& world);

}  // namespace app
