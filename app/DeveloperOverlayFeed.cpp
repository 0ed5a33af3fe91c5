/*
 * Copies the current game state into named lines and a path of the debug overlay. GameHost::frame
 * calls it after the world step and before rendering, so the picture shows the values of the step
 * just done.
 */
#include "app/DeveloperOverlayFeed.h"

#include <cstdio>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/render/DebugOverlay.h"
#include "game/stalker/GrellState.h"
#include "game/stalker/GrellTarget.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace app {

void feedDeveloperOverlay(engine::World& world) {
  engine::DebugOverlay* overlay = world.findService<engine::DebugOverlay>();
  // With no overlay, or a hidden one, it returns before any text is built.
  if (!overlay || !overlay->visible()) return;
  overlay->setLine("scene", "scene: " + world.activeScene().name);
  if (game::KRV_ZombieBehaviour* grell = game::KRV_ZombieBehaviour::instance) {
    char noise[64];
    std::snprintf(noise, sizeof noise, "noise level: %.1f", grell->currentNoiseDistance);
    overlay->setLine("grell", std::string("grell: ") + game::grellStateName(grell->state()) + ", target " +
                                  game::grellTargetName(grell->targetType));
    overlay->setLine("noise", noise);
    overlay->setPath("grell_path", grell->wayPoints());
  } else {
    overlay->setLine("grell", "grell: none in this scene");
    // The overlay outlives scene loads, so the noise line and path of an earlier scene would
    // otherwise stay on screen.
    overlay->removeLine("noise");
    overlay->removePath("grell_path");
  }
  if (const engine::AudioSystem* audio = world.findService<engine::AudioSystem>()) {
    overlay->setLine("sound", std::string("sound: ") + (audio->hrtfActive() ? "HRTF" : "panned") +
                                  (audio->hasOcclusionProbe() ? ", muffled by the level" : ""));
  }
}

}  // namespace app
