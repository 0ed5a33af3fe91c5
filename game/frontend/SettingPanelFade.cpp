/*
 * Runs a panel's entrance and its restless idle state as one routine. Awake finds the parts,
 * records the resting position and schedules OnEnablePanel, which starts the routine; without both
 * parts it ends at once.
 */
#include "game/frontend/SettingPanelFade.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace game {

void SettingPanelFade::Awake() {
  if (!cg) cg = gameObject().GetComponent<engine::CanvasGroup>();
  if (!rt) rt = gameObject().GetComponent<engine::RectTransform>();
  if (rt) startPos = rt->anchoredPosition();
  Invoke("OnEnablePanel", kStartDelay, [this] { OnEnablePanel(); });
}

void SettingPanelFade::OnEnablePanel() {
  // Stopping the earlier routine first keeps two fades from writing the same opacity and scale.
  StopAllRoutines();
  StartRoutine("fade", fade());
}

engine::Routine SettingPanelFade::fade() {
  if (!cg || !rt) co_return;
  cg->setAlpha(0);
  transform().setLocalScale(engine::Vec3(kStartScale));
  float t = 0;
  while (t < fadeTime) {
    t += world().time().deltaTime();
    cg->setAlpha(t / fadeTime);
    // With a fade time of 1.8, t = 0.9 gives scale 0.975. The cap stops the last frame's overshoot
    // from passing full size.
    transform().setLocalScale(engine::Vec3(kStartScale + (1 - kStartScale) * std::min(1.0f, t / fadeTime)));
    co_await engine::NextFrame{};
  }
  cg->setAlpha(1);
  engine::Random& random = world().random();
  while (true) {
    cg->setAlpha(random.range(flickerMin, flickerMax));
    // Each offset starts from startPos, so the jitter never adds up to a drift.
    rt->setAnchoredPosition(startPos + engine::Vec2(random.range(-shakeAmount, shakeAmount), random.range(-shakeAmount, shakeAmount)));
    co_await engine::WaitForSeconds{glitchSpeed};
  }
}

}  // namespace game
