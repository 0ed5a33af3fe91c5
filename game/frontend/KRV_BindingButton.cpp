/*
 * Passes a click on to the page together with this cell; without a page the click does nothing.
 */
#include "game/frontend/KRV_BindingButton.h"

#include "game/frontend/KRV_ControlsPage.h"

namespace game {

void KRV_BindingButton::OnClick() {
  if (page) page->Listen(*this);
}

}  // namespace game
