#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/frontend/KRV_StreetByLanguage.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

// The main menu, drawn as a note: a random name and street, the difficulty,
// the own-name switch, and the start and back buttons.
class KRV_MenuManager : public engine::Component {
 public:
  static KRV_MenuManager* instance;
  /// The note tilts in after this delay, over this time, by this angle. [Units: s, s, degrees]
  static constexpr float kTiltDelay = 0.12f;
  static constexpr float kTiltSeconds = 0.6f;
  static constexpr float kTiltDegrees = 5.0f;
  /// The hidden buttons appear this long after the menu starts. [Units: s]
  static constexpr float kHiddenButtonsDelay = 1.3f;
  /// Fade into the intro; the interstitial is offered meanwhile. [Units: s]
  static constexpr int kIntroFade = 15;
  static constexpr int kIntroIndex = 3;
  static constexpr int kStartMenuIndex = 1;
  static constexpr int kBackFade = 1;
  static constexpr float kHintFadeSeconds = 3.0f;
  static constexpr float kSettingSlideSeconds = 1.2f;
  /// Where the settings panel slides in from. [Units: canvas units]
  static constexpr float kSettingSlideFrom = -800.0f;
  /// Lines of the drawn address.
  static constexpr int kStreetLines = 3;

  const char* typeName() const override { return "KRV_MenuManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnClickStart();
  void BackToFirstMenu();
  /// The own-name box was clicked.
  void OnNamePropertyChanged();
  /// A difficulty box was clicked and its group has switched.
  void OnChangeDifficulty();
  void HintOn();
  void SettingPanelMOve();
  void EnableHiddenButtons();
  void OnStartGame();

  /// The address lines shown, drawn from the entry of the current language.
  void DrawStreet();

  engine::Ref<engine::GameObject> playButton;
  /// Comma-separated first names and last names.
  std::string names;
  std::string lastnames;
  engine::Ref<engine::Text> nameTxt;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::GameObject> levelsButtons;
  /// The address lines (at least three), each with a KRV_Localize.
  std::vector<engine::Ref<engine::Text>> streetTexts;
  std::vector<KRV_StreetByLanguage> streetsByLanguages;
  engine::Ref<engine::Transform> noteAnimation;
  /// The hint overlay, with an image.
  engine::Ref<engine::GameObject> HintObject;
  engine::Ref<engine::RectTransform> SettingPanel;
  /// Where the player types an own name; shown while the own-name switch is on.
  engine::Ref<engine::GameObject> ownNameInput;

 private:
  void refreshNameLabel();
};

}  // namespace game
