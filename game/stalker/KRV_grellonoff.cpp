/*
 * Labels a test button and flips the Grell's component between enabled and disabled on each press.
 */
#include "game/stalker/KRV_grellonoff.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {

void KRV_grellonoff::Start() {
  if (text) text->text = "Grellon";
}

void KRV_grellonoff::OnoffFanction() {
  KRV_ZombieBehaviour* grell = Grellobj ? Grellobj->GetComponent<KRV_ZombieBehaviour>() : nullptr;
  if (!grell) return;
  grell->setEnabled(!grell->enabled());
  // Read back after the switch, so the label shows the new state.
  if (text) text->text = grell->enabled() ? "Grellon" : "Grelloff";
}

}  // namespace game
