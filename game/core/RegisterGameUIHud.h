#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "game/core/KRV_GameUIController.h"

namespace game {

/// Adds the HUD half's fields and bindable operations to the registration of KRV_GameUIController.
void registerGameUIHud(engine::ComponentTypeBuilder<KRV_GameUIController>& type);

}  // namespace game
