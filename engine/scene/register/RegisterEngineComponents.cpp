/*
 * Gathers the registration of the engine modules into one call, with the preprocessor leaving out
 * modules that are not in the build.
 */
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"

namespace engine {

// The final void cast keeps the parameter used when no module is defined.
void registerEngineComponents(ComponentRegistry& registry) {
#ifdef GRELL_SCENE_HAS_PHYSICS
  registerPhysicsComponents(registry);
#endif
#ifdef GRELL_SCENE_HAS_RENDER
  registerRenderComponents(registry);
#endif
#ifdef GRELL_SCENE_HAS_UI
  registerUiComponents(registry);
#endif
#ifdef GRELL_SCENE_HAS_AUDIO
  registerAudioComponents(registry);
#endif
#ifdef GRELL_SCENE_HAS_ANIM
  registerAnimComponents(registry);
#endif
#ifdef GRELL_SCENE_HAS_NAV
  registerNavComponents(registry);
#endif
  (void)registry;
}

}  // namespace engine
