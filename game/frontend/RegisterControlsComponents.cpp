/*
 * Gives three component types string names for their fields and operations in the registry that
 * the caller passes in. Each type is described by one chain of calls on what add returns, and no
 * component is created here.
 */
#include "game/frontend/RegisterControlsComponents.h"

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_InputPrompts.h"
#include "game/frontend/KRV_BindingButton.h"
#include "game/frontend/KRV_ControlsPage.h"

namespace game {

void registerControlsComponents(engine::ComponentRegistry& registry) {
  using P = KRV_ControlsPage;
  // The listening value comes from a getter that calls listening() on the page, so through the
  // registry it can be read but not set, unlike the fields above it.
  registry.add<P>("KRV_ControlsPage")
      .field("buttons", &P::buttons)
      .field("status", &P::status)
      .field("lookSpeed", &P::lookSpeed)
      .field("lookSpeedValue", &P::lookSpeedValue)
      .field("listenSeconds", &P::listenSeconds)
      .op("ResetToDefaults", &P::ResetToDefaults)
      .op("Refresh", &P::Refresh)
      .readOnly("listening", [](const P& p) { return p.listening(); });

  using B = KRV_BindingButton;
  registry.add<B>("KRV_BindingButton")
      .field("action", &B::action)
      .field("controller", &B::controller)
      .field("label", &B::label)
      .field("page", &B::page)
      .op("OnClick", &B::OnClick);

  using I = KRV_InputPrompts;
  registry.add<I>("KRV_InputPrompts")
      .field("touchOnly", &I::touchOnly)
      .field("promptActions", &I::promptActions)
      .field("keycaps", &I::keycaps)
      .op("Refresh", &I::Refresh);
}

}  // namespace game
