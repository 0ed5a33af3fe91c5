#pragma once

#include <cstdint>

#include "game/world/KRV_TouchableElement.h"

namespace game {

class KRV_CodePadBehaviour;

// A key of a wall pad: a digit (0 to 9), accept (-1) or clear (-2). Every
// touch pushes the key in and lets it spring back out.
class KRV_CodeButtonBehaviour : public KRV_TouchableElement {
 public:
  static constexpr std::int32_t kAccept = -1;
  static constexpr std::int32_t kClear = -2;
  /// Local X of the key pushed in, and at rest. [Units: m]
  static constexpr float kPushedX = 0.02f;
  static constexpr float kRestX = 0.033f;

  void Touched(bool byPlayer, bool trapPlayer) override;

  std::int32_t number = 0;

 private:
  /// The pad is the nearest one above the key (the keys sit in a group under the pad).
  KRV_CodePadBehaviour* pad() const;
};

// The key types the two pads' scenes name; they behave alike.
class KRV_AbcdCodeButtonBehaviour : public KRV_CodeButtonBehaviour {
 public:
  const char* typeName() const override { return "KRV_AbcdCodeButtonBehaviour"; }
};

class KRV_RoomCodeButtonBehaviour : public KRV_CodeButtonBehaviour {
 public:
  const char* typeName() const override { return "KRV_RoomCodeButtonBehaviour"; }
};

}  // namespace game
