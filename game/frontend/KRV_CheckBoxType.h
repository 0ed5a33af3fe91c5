#pragma once

namespace game {

/// What a menu check box controls.
enum class KRV_CheckBoxType { Language = 0, Music = 1, CustomName = 2, GameDifficulty = 3, Quality = 4 };

/// How a check box shows its state: a tinted box, or a sprite toggle.
enum class KRV_CheckBoxActivationType { Check = 0, Switch = 1 };

}  // namespace game
