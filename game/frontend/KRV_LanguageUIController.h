#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class KRV_CustomCheckBoxBehaviour;

struct KRV_LanguageItem {
  engine::Ref<KRV_CustomCheckBoxBehaviour> item;
  /// A language name as the localisation tables name it.
  std::string language;
};

// The radio group of the language boxes. It follows
// KRV_VariablesGlobales::currentLanguage, but at start the localisation
// tables' current language wins.
class KRV_LanguageUIController : public engine::Component {
 public:
  static KRV_LanguageUIController* instance;
  /// Wait for the tables when they have no language yet. [Units: s]
  static constexpr float kInitializeRetry = 1.0f;

  const char* typeName() const override { return "KRV_LanguageUIController"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnInitialize();
  void OnSwitchLanguage(KRV_CustomCheckBoxBehaviour* target, bool state);
  const KRV_LanguageItem* GetLanguage(const std::string& language) const;
  const KRV_LanguageItem* GetLanguage(const KRV_CustomCheckBoxBehaviour* box) const;
  /// The selected item, or null.
  const KRV_LanguageItem* selectedLanguage() const;

  std::vector<KRV_LanguageItem> languages;

 private:
  void switchTo(const std::string& language);

  int selected_ = -1;
};

}  // namespace game
