#include "game/core/KRV_SettingsController.h"

#include <limits>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Localization.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_VariablesGlobales.h"

namespace game {

KRV_SettingsController* KRV_SettingsController::instance = nullptr;

namespace {
void playButton() {
  KRV_AudioManager::Play("button");
}
}  // namespace

void KRV_SettingsController::Awake() {
  instance = this;
  world().service<engine::Application>().sleepTimeout = engine::Application::kNeverSleep;
}

void KRV_SettingsController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void KRV_SettingsController::Start() {
  KRV_VariablesGlobales::currentLanguage.clear();
  KRV_VariablesGlobales::musicEnabled = true;
  LoadSettings();
}

void KRV_SettingsController::LoadSettings() {
  auto& app = world().service<engine::Application>();
  engine::KeyValueStore& store = app.store();
  if (store.hasKey("lang")) {
    KRV_VariablesGlobales::currentLanguage = store.getString("lang");
    // Without this a chosen language would be lost on every start: nothing
    // else hands the stored name to the localisation tables.
    app.localization().setLanguage(KRV_VariablesGlobales::currentLanguage);
  }
  // A value outside its range (a damaged or hand-edited store) is replaced
  // by the first-start value with a warning rather than fed to the game.
  // Music keeps its reading of "anything but 1 is off", so a bad value is off.
  if (store.hasKey("music")) KRV_VariablesGlobales::musicEnabled = store.getIntInRange("music", 0, 1, 0) == 1;
  if (store.hasKey("diff")) KRV_VariablesGlobales::difficultyMode = store.getIntInRange("diff", 0, 2, 1);
  // The quality level itself is applied only when the player changes it; -1
  // asks the quality screen for its own default level.
  if (store.hasKey("quality")) {
    KRV_VariablesGlobales::qualityMode =
        store.getIntInRange("quality", -1, engine::Application::kQualityLevels - 1, 1);
  }
  KRV_VariablesGlobales::plays = store.getIntInRange("plays", 0, std::numeric_limits<int>::max(), 0);
}

void KRV_SettingsController::OnChangeLanguage(const std::string& language) {
  playButton();
  auto& app = world().service<engine::Application>();
  KRV_VariablesGlobales::currentLanguage = language;
  app.localization().setLanguage(language);
  app.store().setString("lang", language);
}

void KRV_SettingsController::OnMusicChange() {
  playButton();
  KRV_VariablesGlobales::musicEnabled = !KRV_VariablesGlobales::musicEnabled;
  world().service<engine::Application>().store().setInt("music", KRV_VariablesGlobales::musicEnabled ? 1 : 0);
}

void KRV_SettingsController::OnChangeQuality(int quality) {
  auto& app = world().service<engine::Application>();
  KRV_VariablesGlobales::qualityMode = quality;
  app.store().setInt("quality", quality);
  app.setQualityLevel(quality);
}

}  // namespace game
