/*
 * Sets a text's opacity every frame from the absolute sine of game time.
 */
#include "game/frontend/KRV_SmoothBlinkText.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace game {

void KRV_SmoothBlinkText::Awake() {
  if (!uiText) uiText = gameObject().GetComponent<engine::Text>();
}

void KRV_SmoothBlinkText::Update() {
  if (!uiText) return;
  // One swing lasts pi / speed seconds, about 2.1 at speed 1.5. Halfway, the defaults give 197.5 /
  // 255, about 0.77.
  const float swing = std::fabs(std::sin(static_cast<float>(world().time().time()) * speed));
  uiText->setAlpha((alphaMin + (alphaMax - alphaMin) * swing) / 255.0f);
}

}  // namespace game
