/*
 * Turns the player's entry into a trigger volume into an analytics event, using a flag in the
 * key-value store so that each trigger type reports once.
 */
#include "game/services/KRV_AnalyticsTrigger.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "game/services/KRV_AnalyticsService.h"

namespace game {

void KRV_AnalyticsTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  // The key carries the enum's number, so EXIT_ROOM gives "analytics_trigger_0". Volumes of one
  // type share the flag, and renumbering the enum would detach flags already stored.
  const std::string key = "analytics_trigger_" + std::to_string(static_cast<int>(type));
  engine::KeyValueStore& store = world().service<engine::Application>().store();
  if (store.hasKey(key)) return;
  world().log().info("Analytics trigger fired: " + std::to_string(static_cast<int>(type)));
  // Stored before sending: an event lost now is not sent again.
  store.setInt(key, 1);
  if (type == EXIT_ROOM) world().service<KRV_AnalyticsService>().CustomEvent("Exit_First_Room");
}

}  // namespace game
