/*
 * Fills the menu note when the scene starts and then answers its buttons. Start draws a random
 * name and an address, while the hidden buttons follow on a timer. What the player picks goes into
 * KRV_VariablesGlobales, which carries it beyond this menu; the difficulty is stored at once, the
 * own name when the game is started. Scene changes go through KRV_GameManager and are followed by
 * an interstitial.
 */
#include "game/frontend/KRV_MenuManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/AdsAndConsentSeam.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameManager.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/core/SetShown.h"
#include "game/frontend/KRV_DifficultyMenuManager.h"
#include "game/frontend/KRV_Localize.h"

namespace game {

KRV_MenuManager* KRV_MenuManager::instance = nullptr;

namespace {

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one empty part. The
// result therefore has at least one entry, which pick relies on.
std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t next = text.find(at, start);
    parts.push_back(text.substr(start, next == std::string::npos ? std::string::npos : next - start));
    if (next == std::string::npos) return parts;
    start = next + 1;
  }
}

// Needs a non-empty list and a range that leaves out its upper bound: three entries ask for
// range(0, 3) and must get 0, 1 or 2.
const std::string& pick(engine::Random& random, const std::vector<std::string>& from) {
  return from[static_cast<std::size_t>(random.range(0, static_cast<int>(from.size())))];
}

}  // namespace

void KRV_MenuManager::Awake() {
  instance = this;
  if (noteAnimation) {
    noteAnimation->setLocalEulerAngles({0, 0, 0});
    // A draw above 0.5 tilts the note to -5 degrees, any other to +5.
    const float angle = world().random().value() > 0.5f ? -kTiltDegrees : kTiltDegrees;
    engine::Tweens::LocalRotate(*noteAnimation, engine::Vec3(0, 0, angle), kTiltSeconds).SetDelay(kTiltDelay);
  }
}

void KRV_MenuManager::OnDestroy() {
  // Another menu's Awake may already have taken the pointer, and that one must stay.
  if (instance == this) instance = nullptr;
}

void KRV_MenuManager::Start() {
  engine::Random& random = world().random();
  KRV_VariablesGlobales::randomName = pick(random, split(names, ',')) + " " + pick(random, split(lastnames, ','));
  refreshNameLabel();
  if (KRV_DifficultyMenuManager::instance) KRV_DifficultyMenuManager::instance->OnInitialize();
  DrawStreet();
  Invoke("EnableHiddenButtons", kHiddenButtonsDelay, [this] { EnableHiddenButtons(); });
}

void KRV_MenuManager::DrawStreet() {
  const KRV_StreetByLanguage* entry = nullptr;
  for (const KRV_StreetByLanguage& s : streetsByLanguages) {
    if (s.language == KRV_VariablesGlobales::currentLanguage) {
      entry = &s;
      break;
    }
  }
  if (!entry) return;
  // Addresses are separated by ';' and their lines by ','. From "a,b;c,d,e" one address is drawn;
  // if it is "a,b", two texts are filled and the third is emptied.
  const std::vector<std::string> lines = split(pick(world().random(), split(entry->data, ';')), ',');
  const int shown = std::min(static_cast<int>(lines.size()), kStreetLines);
  for (int i = 0; i < kStreetLines && i < static_cast<int>(streetTexts.size()); ++i) {
    engine::Text* text = streetTexts[static_cast<std::size_t>(i)].get();
    if (!text) continue;
    text->text = i < shown ? lines[static_cast<std::size_t>(i)] : std::string();
    if (i >= shown) continue;
    // The line just written may itself be a key of the tables, so it is offered for translation.
    // Emptied lines have already been skipped.
    if (auto* localize = text->gameObject().GetComponent<KRV_Localize>()) localize->OnLocalize(false);
  }
}

void KRV_MenuManager::OnClickStart() {
  KRV_AudioManager::Play("button");
  setShown(HintObject, false);
  OnStartGame();
  if (KRV_GameManager::instance) KRV_GameManager::instance->OnLoadScene(kIntroIndex, kIntroFade);
  AdsAndConsentSeam::showInterstitial();
}

void KRV_MenuManager::BackToFirstMenu() {
  KRV_AudioManager::Play("button");
  if (KRV_GameManager::instance) KRV_GameManager::instance->OnLoadScene(kStartMenuIndex, kBackFade);
  AdsAndConsentSeam::showInterstitial();
}

void KRV_MenuManager::OnStartGame() {
  setShown(playButton, false);
  // Typing changes the name only in memory; it reaches the store here, and only while the own-name
  // switch is on.
  if (KRV_VariablesGlobales::ownName) {
    world().service<engine::Application>().store().setString("own_name", KRV_VariablesGlobales::playerOwnName);
  }
}

void KRV_MenuManager::OnNamePropertyChanged() {
  KRV_VariablesGlobales::ownName = !KRV_VariablesGlobales::ownName;
  refreshNameLabel();
}

// Keeps the label and the input field exclusive: the switch shows one and hides the other. The
// random name survives in the global, so switching back shows the same one.
void KRV_MenuManager::refreshNameLabel() {
  if (nameTxt) {
    nameTxt->gameObject().SetActive(!KRV_VariablesGlobales::ownName);
    if (!KRV_VariablesGlobales::ownName) nameTxt->text = KRV_VariablesGlobales::randomName;
  }
  setShown(ownNameInput, KRV_VariablesGlobales::ownName);
}

void KRV_MenuManager::OnChangeDifficulty() {
  const KRV_DifficultyMenuManager* group = KRV_DifficultyMenuManager::instance;
  const KRV_DifficultyItem* selected = group ? group->selectedDifficulty() : nullptr;
  // With no group or no selection, the last mode and its stored value stay as they are.
  if (!selected) return;
  KRV_VariablesGlobales::difficultyMode = selected->id;
  world().service<engine::Application>().store().setInt("diff", selected->id);
}

void KRV_MenuManager::HintOn() {
  if (!HintObject) return;
  HintObject->SetActive(true);
  if (auto* image = HintObject->GetComponent<engine::Image>()) engine::Tweens::Fade(*image, 1.0f, kHintFadeSeconds);
}

void KRV_MenuManager::SettingPanelMOve() {
  if (!SettingPanel) return;
  // Every call puts the panel back at y = -800 first, so the slide to 0 starts from the same place
  // however often it is opened.
  SettingPanel->setAnchoredPosition({0, kSettingSlideFrom});
  engine::Tweens::AnchorPos(*SettingPanel, engine::Vec2(0, 0), kSettingSlideSeconds).SetEase(engine::Ease::OutCubic);
}

void KRV_MenuManager::EnableHiddenButtons() {
  setShown(continueButton, true);
  setShown(levelsButtons, true);
}

}  // namespace game
