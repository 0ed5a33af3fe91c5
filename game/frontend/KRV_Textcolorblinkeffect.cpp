/*
 * Starts one endless back-and-forth opacity tween, from full down to the low alpha.
 */
#include "game/frontend/KRV_Textcolorblinkeffect.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace game {

void KRV_Textcolorblinkeffect::Start() {
  if (!uiText) return;
  uiText->setAlpha(1);
  engine::Tweens::Fade(*uiText, kLowAlpha, duration).SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace game
