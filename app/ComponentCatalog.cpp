#include "app/ComponentCatalog.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"
#include "game/core/RegisterCoreComponents.h"
#if __has_include("game/player/RegisterPlayerComponents.h")
#include "game/player/RegisterPlayerComponents.h"
#define GRELL_CATALOG_HAS_PLAYER 1
#endif
#include "game/stalker/RegisterStalkerComponents.h"
#include "game/world/RegisterDoorComponents.h"
#if __has_include("game/world/RegisterTouchableComponents.h")
#include "game/world/RegisterTouchableComponents.h"
#define GRELL_CATALOG_HAS_TOUCHABLE 1
#endif

namespace app {

void registerAllComponents(engine::ComponentRegistry& registry) {
  // Order matters: a type's base and the enumerations it uses come first.
  engine::registerEngineComponents(registry);
  game::registerCoreComponents(registry);
#ifdef GRELL_CATALOG_HAS_TOUCHABLE
  game::registerTouchableComponents(registry);
#endif
#ifdef GRELL_CATALOG_HAS_PLAYER
  game::registerPlayerComponents(registry);
#endif
  game::registerDoorComponents(registry);
  game::registerStalkerComponents(registry);
}

}  // namespace app
