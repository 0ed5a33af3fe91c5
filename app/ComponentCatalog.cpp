#include "app/ComponentCatalog.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"
#include "game/core/RegisterCoreComponents.h"

namespace app {

void registerAllComponents(engine::ComponentRegistry& registry) {
  engine::registerEngineComponents(registry);
  game::registerCoreComponents(registry);
}

}  // namespace app
