#pragma once

#include <string>

namespace game {

// Address candidates of one language for the main menu's note.
struct KRV_StreetByLanguage {
  /// A language name as the localisation tables name it.
  std::string language;
  /// Candidates separated by ";", each of up to three lines separated by ",".
  std::string data;
};

}  // namespace game
