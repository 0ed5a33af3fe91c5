#include "app/ComponentCatalog.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"

namespace app {

void registerAllComponents(engine::ComponentRegistry& registry) {
  engine::registerEngineComponents(registry);
}

}  // namespace app
