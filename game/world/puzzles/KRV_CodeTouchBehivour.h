#pragma once

#include "game/world/KRV_TouchableElement.h"

namespace game {

// A note with the three-digit code: touched, it reads the code out on the message line.
class KRV_CodeTouchBehivour : public KRV_TouchableElement {
 public:
  const char* typeName() const override { return "KRV_CodeTouchBehivour"; }
  void Touched(bool byPlayer, bool trapPlayer) override;
};

}  // namespace game
