/*
 * Checks the canvas on its own game object once per interval and, if that has no camera, assigns
 * one found in the world. The loop never ends, so a reference that empties later is filled again.
 */
#include "game/player/KRV_camerafinder.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace game {

void KRV_camerafinder::Start() { StartRoutine("findCamera", findCamera()); }

engine::Routine KRV_camerafinder::findCamera() {
  for (;;) {
    auto* canvas = gameObject().GetComponent<engine::Canvas>();
    if (canvas && !canvas->worldCamera) {
      if (engine::Camera* camera = world().FindObjectOfType<engine::Camera>()) canvas->worldCamera.reset(&camera->gameObject());
    }
    co_await engine::WaitForSeconds{kInterval};
  }
}

}  // namespace game
