/*
 * Binds component names to C++ classes and lists, under each name, the fields and operations that
 * can be reached by string. Those strings are the contract with the data that uses them: a C++
 * member can be renamed freely while its string stays, but a changed string no longer matches
 * existing data. Each class is described in one chain of calls, and the UI controller's entry is
 * finally handed on to registerGameUIHud.
 */
#include "game/core/RegisterCoreComponents.h"

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/RegisterGameUIHud.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/core/KRV_MusicManager.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/core/KRV_SettingsController.h"

namespace game {

// A member added to one of these classes is not reachable by name until a field or op is added for
// it.
void registerCoreComponents(engine::ComponentRegistry& registry) {
  using C = KRV_GameUIController;

  // Operations only, because the settings themselves are statics of KRV_VariablesGlobales and this
  // class has no instance fields to bind.
  registry.add<KRV_SettingsController>("KRV_SettingsController")
      .op("LoadSettings", &KRV_SettingsController::LoadSettings)
      .op("OnChangeLanguage", &KRV_SettingsController::OnChangeLanguage)
      .op("OnMusicChange", &KRV_SettingsController::OnMusicChange)
      .op("OnChangeQuality", &KRV_SettingsController::OnChangeQuality);

  // SwitchLightOn can only raise lightState; putting it down again by name goes through the field.
  registry.add<KRV_ProgressManager>("KRV_ProgressManager")
      .field("day", &KRV_ProgressManager::day)
      .field("lightState", &KRV_ProgressManager::lightState)
      .field("schoolOpened", &KRV_ProgressManager::schoolOpened)
      .op("SwitchLightOn", &KRV_ProgressManager::SwitchLightOn);

  registry.add<KRV_GameManager>("KRV_GameManager")
      .op("OnLoadScene", &KRV_GameManager::OnLoadScene)
      .op("DeletePrefs", &KRV_GameManager::DeletePrefs);

  // Scene files list the sound table by name: each entry plays the clip library's clip of
  // that name at full volume.
  registry.add<KRV_AudioManager>("KRV_AudioManager")
      .field("source", &KRV_AudioManager::source)
      .field(
          "clips",
          [](const KRV_AudioManager& a) {
            // Reading keeps nothing but the names. An entry whose volume was set to 0.5 in code is
            // read as its name alone, and writing that list back gives it 1.0.
            std::vector<std::string> names;
            for (const KRV_CustomSoundClip& entry : a.clips) names.push_back(entry.clipName);
            return names;
          },
          [](KRV_AudioManager& a, std::vector<std::string> names) {
            // A write replaces the whole table instead of adding to it: writing one name over
            // three entries leaves one. An empty list leaves the table empty.
            a.clips.clear();
            // The list arrives by value, so its strings can be moved into the entries. Order and
            // duplicates are kept, and the last member of each entry starts as null.
            for (std::string& name : names) a.clips.push_back({std::move(name), 1.0f, nullptr});
          })
      .op("PlaySound", [](KRV_AudioManager& a, std::string soundName) { a.PlaySound(soundName); })
      .op("PlaySoundAtPoint",
          [](KRV_AudioManager& a, std::string soundName, engine::Vec3 pos) { a.PlaySoundAtPoint(soundName, pos); });

  // The source is read-only because Awake fetches it from the object itself and would overwrite a
  // value set earlier. The mixer group name stays writable, and OnPaused looks it up at each call,
  // so a new name takes effect at the next pause.
  registry.add<KRV_MusicManager>("KRV_MusicManager")
      .readOnly("source", [](const KRV_MusicManager& m) { return m.source; })
      .field("aMixer", &KRV_MusicManager::aMixer)
      .op("OnGameLoaded", &KRV_MusicManager::OnGameLoaded)
      .op("OnMenuLoaded", &KRV_MusicManager::OnMenuLoaded)
      .op("OnPaused", &KRV_MusicManager::OnPaused)
      .op("OnContinue", &KRV_MusicManager::OnContinue)
      .op("OnGameOver", &KRV_MusicManager::OnGameOver);

  // ShowMessage has two overloads, and a plain member pointer would not say which one is meant.
  // The lambda picks the form without a replacement, so a "{0}" in a term shown through this op
  // stays as it is.
  registry.add<KRV_MessagesManager>("KRV_MessagesManager")
      .field("label", &KRV_MessagesManager::label)
      .field("Lifttxt", &KRV_MessagesManager::Lifttxt)
      .op("ShowMessage", [](KRV_MessagesManager& m, std::string txt) { m.ShowMessage(txt); })
      .op("ShowMessagelift", &KRV_MessagesManager::ShowMessagelift)
      .op("HideMessage", &KRV_MessagesManager::HideMessage);

  // Kept in a variable, unlike the other entries, because it is needed again after the chain
  // below.
  auto ui = registry.add<C>("KRV_GameUIController");
  ui.field("newDayPanel", &C::newDayPanel)
      .field("txt", &C::txt)
      .field("blackimage", &C::blackimage)
      .field("blackScreen", &C::blackScreen)
      .field("gameOverPanel", &C::gameOverPanel)
      .field("gamecompletePanel", &C::gamecompletePanel)
      .field("exitTxt", &C::exitTxt)
      .field("RevivePanel", &C::RevivePanel)
      .field("Watchadpanel", &C::Watchadpanel)
      .field("Watchad", &C::Watchad)
      .field("slider", &C::slider)
      .field("bloodDecals", &C::bloodDecals)
      .field("SkipIntro", &C::SkipIntro)
      .op("ShowDayText", &C::ShowDayText)
      .op("ShowNewDayPanel", &C::ShowNewDayPanel)
      .op("ShowRevivePanel", &C::ShowRevivePanel)
      .op("ReviveWatchAd", &C::ReviveWatchAd)
      .op("ReviveFunction", &C::ReviveFunction)
      .op("Revivelost", &C::Revivelost)
      .op("WatchAdToGetOneMoreDay", &C::WatchAdToGetOneMoreDay)
      .op("AdToGetNewDayFunction", &C::AdToGetNewDayFunction)
      .op("GameOver", &C::GameOver)
      .op("ContinueToGameOver", &C::ContinueToGameOver)
      .op("CanStartAnimation", &C::CanStartAnimation)
      .op("HideBlackScreen", &C::HideBlackScreen)
      .op("ShowGameOver", &C::ShowGameOver)
      .op("ShowGameCompletePanel", &C::ShowGameCompletePanel)
      .op("ShowFinishText", &C::ShowFinishText)
      .op("DisableRayCast", &C::DisableRayCast)
      .op("FinishHidingDayPanel", &C::FinishHidingDayPanel)
      .op("WaitToScene", &C::WaitToScene)
      .op("SetBloodInCamera", &C::SetBloodInCamera);
  // Receives the entry with the fields and ops above already on it, so a name added there must not
  // clash with one of these.
  registerGameUIHud(ui);

}

}  // namespace game
