/*
 * Fills the component registry by calling each group's register function in one fixed sequence.
 * GameHost::setUp runs it on a new registry before building the scene library on that same
 * registry, and later finds components through it for script commands.
 */
#include "app/ComponentCatalog.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"
#include "game/core/RegisterCoreComponents.h"
#include "game/extras/RegisterExtrasComponents.h"
#include "game/frontend/RegisterFrontendComponents.h"
#include "game/player/RegisterPlayerComponents.h"
#include "game/services/RegisterServiceComponents.h"
#include "game/stalker/RegisterStalkerComponents.h"
#include "game/stalker/RegisterWeaponComponents.h"
#include "game/world/RegisterDoorComponents.h"
#include "game/world/RegisterEndingComponents.h"
#include "game/world/RegisterPropComponents.h"
#include "game/world/RegisterTouchableComponents.h"
#include "game/world/puzzles/RegisterPuzzleComponents.h"

namespace app {

// A new group needs its own call here, placed after the groups whose base types or enumerations it
// uses.
void registerAllComponents(engine::ComponentRegistry& registry) {
  // Order matters: a type's base and the enumerations it uses come first.
  engine::registerEngineComponents(registry);
  game::registerCoreComponents(registry);
  game::registerTouchableComponents(registry);
  game::registerPlayerComponents(registry);
  game::registerDoorComponents(registry);
  game::registerPuzzleComponents(registry);
  game::registerEndingComponents(registry);
  game::registerStalkerComponents(registry);
  game::registerExtrasComponents(registry);
  game::registerServiceComponents(registry);
  game::registerFrontendComponents(registry);
  game::registerPropComponents(registry);
  // Weapons come last although their header sits beside the stalker's: the folders do not give the
  // order.
  game::registerWeaponComponents(registry);
}

}  // namespace app
