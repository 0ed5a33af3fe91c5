#pragma once

#include <string>

namespace game {

// Process-wide settings and counters. Only the settings controller fills them
// from the store; everything else reads them. Nothing here is saved by itself.
class KRV_VariablesGlobales {
 public:
  KRV_VariablesGlobales() = delete;

  /// Background music wanted.
  static bool musicEnabled;
  /// Localisation language name; empty until a language has been chosen.
  static std::string currentLanguage;
  /// Player controller starts so far.
  static int plays;
  /// The display name drawn by the main menu.
  static std::string randomName;
  /// The player chose an own name instead of the drawn one.
  static bool ownName;
  static std::string playerOwnName;
  /// [Limits: 0..2] higher is harder.
  static int difficultyMode;
  /// Engine quality level index; -1 asks the quality screen for its own default. [Limits: -1..2]
  static int qualityMode;

  /// The name shown wherever a text needs the player's name.
  static const std::string& DisplayName();

  /// Back to the values of a fresh process; test worlds start from here.
  static void ResetToDefaults();
};

}  // namespace game
