/*
 * Defines the shared settings with their start values and can put the same values back. The
 * initialisers and ResetToDefaults repeat each other, so a changed default has to be changed in
 * both.
 */
#include "game/core/KRV_VariablesGlobales.h"

namespace game {

bool KRV_VariablesGlobales::musicEnabled = false;
std::string KRV_VariablesGlobales::currentLanguage;
int KRV_VariablesGlobales::plays = 0;
std::string KRV_VariablesGlobales::randomName;
bool KRV_VariablesGlobales::ownName = false;
std::string KRV_VariablesGlobales::playerOwnName;
int KRV_VariablesGlobales::difficultyMode = 1;
int KRV_VariablesGlobales::qualityMode = 1;

// The reference follows later edits to the chosen string, but not a later flip of ownName.
const std::string& KRV_VariablesGlobales::DisplayName() { return ownName ? playerOwnName : randomName; }

void KRV_VariablesGlobales::ResetToDefaults() {
  musicEnabled = false;
  currentLanguage.clear();
  plays = 0;
  randomName.clear();
  ownName = false;
  playerOwnName.clear();
  difficultyMode = 1;
  qualityMode = 1;
}

}  // namespace game
