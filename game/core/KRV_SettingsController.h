#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// Fills the process-wide settings from the store before the start menu's
// first frame and writes them back when the player changes one.
class KRV_SettingsController : public engine::Component {
 public:
  static KRV_SettingsController* instance;

  const char* typeName() const override { return "KRV_SettingsController"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadSettings();
  /// The language screen passes the language name of its selected item.
  void OnChangeLanguage(const std::string& language);
  void OnMusicChange();
  /// The quality screen passes the id of its selected item.
  void OnChangeQuality(int quality);
};

}  // namespace game
