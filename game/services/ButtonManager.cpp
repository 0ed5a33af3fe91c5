/*
 * Asks a Java plug-in for an answer before letting the ad manager load its network. CheckProguard
 * creates the plug-in, passes it the activity and starts CheckActivity, which asks again every
 * kPollSeconds while the answer is 0. Answer 1 stores AdUser as 1 and answer 2 stores it as 0;
 * another nonzero answer leaves the flag alone, yet loading still goes ahead.
 */
#include "game/services/ButtonManager.h"

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "game/services/KRV_AdManager.h"

namespace game {

ButtonManager* ButtonManager::ins = nullptr;

void ButtonManager::Start() {
  if (!ins) ins = this;
}

void ButtonManager::OnDestroy() {
  // Only the registered instance clears the pointer, so destroying a second one leaves the first
  // reachable.
  if (ins == this) ins = nullptr;
}

void ButtonManager::CheckProguard() {
  auto& bridge = world().service<engine::JavaBridge>();
  const engine::JavaObject activity = bridge.getStaticObject(engine::JavaBridge::kPlayerClass, "currentActivity");
  try {
    pluginInstance = bridge.newObject(kPluginClass);
  } catch (const engine::JavaException&) {
    world().log().warning("Failed to initialize plugin instance.");
    if (Mavo::KRV_AdManager::instance) Mavo::KRV_AdManager::instance->AllAdnetworkLoad();
    world().service<engine::Application>().store().setInt("AdUser", 0);
    return;
  }
  bridge.callStatic(kPluginClass, "CallActivity", {activity});
  // Once an answer of 1 or 2 has set ActivityCheck, a further call does not start polling again.
  if (!ActivityCheck) StartRoutine("CheckActivity", CheckActivity());
}

engine::Routine ButtonManager::CheckActivity() {
  co_await engine::WaitForSeconds{kPollSeconds};
  if (!ActivityCheck) {
    const int answer = world().service<engine::JavaBridge>().callStaticInt(kPluginClass, "getActivity");
    engine::KeyValueStore& store = world().service<engine::Application>().store();
    if (answer == 0) {
      // No answer yet: ask again in a fresh routine, as this one ends here.
      StartRoutine("CheckActivity", CheckActivity());
      co_return;
    }
    if (answer == 1 || answer == 2) {
      ActivityCheck = true;
      store.setInt("AdUser", answer == 1 ? 1 : 0);
    }
  }
  if (Mavo::KRV_AdManager::instance) Mavo::KRV_AdManager::instance->AllAdnetworkLoad();
}

}  // namespace game
