/*
 * Blends a text's colour to the blink colour and back in an endless routine, waiting for each leg
 * to end before the next begins.
 */
#include "game/frontend/KRV_TextBlink.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace game {

void KRV_TextBlink::Awake() {
  if (!myText) myText = gameObject().GetComponent<engine::Text>();
}

void KRV_TextBlink::Start() {
  if (!myText) return;
  // Read before the routine starts, since every leg begins or ends on this colour.
  originalColor = myText->color;
  StartRoutine("blink", blink());
}

engine::Routine KRV_TextBlink::blink() {
  while (true) {
    co_await leg(originalColor, blinkColor);
    co_await leg(blinkColor, originalColor);
  }
}

engine::Routine KRV_TextBlink::leg(engine::Vec4 from, engine::Vec4 to) {
  float t = 0;
  while (t < 1) {
    t += world().time().deltaTime() * blinkSpeed;
    // The last step can carry t past 1, so it is capped and the leg ends exactly on `to`.
    if (myText) myText->color = glm::mix(from, to, std::min(1.0f, t));
    co_await engine::NextFrame{};
  }
}

}  // namespace game
