/*
 * Chains a fade to alpha 0, a delay and a fade back to 1, each started by the one before.
 */
#include "game/extras/KRV_BlinkEffect.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace game {

void KRV_BlinkEffect::Start() {
  if (!text) return;
  engine::Tweens::Fade(*text, 0.0f, fadeDuration).OnComplete([this] {
    engine::Tweens::DelayedCall(*this, delayBetweenFades, [this] {
      // Checked again because the text may have gone during the wait. With the defaults this fade
      // starts 0.5 + 1.0 = 1.5 s after Start.
      if (text) engine::Tweens::Fade(*text, 1.0f, fadeDuration);
    });
  });
}

}  // namespace game
