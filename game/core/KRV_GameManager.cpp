/*
 * Asks for the start menu when the boot object starts, unless a launch scene was named, and picks
 * the music for scenes that arrive. The object survives scene loads, so one instance serves later
 * scenes too. OnLoadScene hands the fade and the load to TransitionLink; without one it only logs
 * a warning and the current scene stays.
 */
#include "game/core/KRV_GameManager.h"

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "game/core/KRV_MusicManager.h"
#include "game/links/TransitionLink.h"

namespace game {

KRV_GameManager* KRV_GameManager::instance = nullptr;

namespace {
constexpr int kStartMenuIndex = 1;
constexpr int kMainMenuIndex = 2;
constexpr int kSchoolIndex = 4;
}  // namespace

void KRV_GameManager::Awake() {
  instance = this;
  world().DontDestroyOnLoad(&gameObject());
}

void KRV_GameManager::OnDestroy() {
  // Clears the pointer only if it is still ours, so a newer instance is not lost.
  if (instance == this) instance = nullptr;
}

void KRV_GameManager::Start() {
  // A scene named on the command line has been loaded by the host already; the
  // start menu would replace it eight seconds later.
  if (!world().service<engine::Application>().launchScene.empty()) return;
  OnLoadScene(kStartMenuIndex, kBootFadeSeconds);
}

void KRV_GameManager::OnLoadScene(int index, int secondfade) {
  if (TransitionLink::instance) {
    TransitionLink::instance->FadeOut(index, static_cast<float>(secondfade));
  } else {
    world().log().warning("KRV_GameManager: no transition manager, scene " + std::to_string(index) + " not loaded");
  }
}

void KRV_GameManager::DeletePrefs() { world().service<engine::Application>().store().deleteAll(); }

void KRV_GameManager::OnSceneLoaded(const engine::SceneInfo& scene) {
  KRV_MusicManager* music = KRV_MusicManager::instance;
  if (!music) return;
  // Other build indices, such as 3, leave the music as it is.
  if (scene.index == kStartMenuIndex || scene.index == kMainMenuIndex) {
    music->OnMenuLoaded();
  } else if (scene.index == kSchoolIndex) {
    music->OnGameLoaded();
  }
}

}  // namespace game
