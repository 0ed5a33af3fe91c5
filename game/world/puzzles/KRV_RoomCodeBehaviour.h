#pragma once

#include "game/links/GrellCodeLink.h"
#include "game/world/puzzles/KRV_CodePadBehaviour.h"

namespace game {

// The four-digit pad by the Grell's room. Its code is "XXXX", which no entry
// matches, until the Grell's prayer writes the code it leaves on its note.
class KRV_RoomCodeBehaviour : public KRV_CodePadBehaviour, public GrellCodeLink {
 public:
  /// The code before the prayer: no digit entry equals it.
  static constexpr const char* kNoCode = "XXXX";
  static constexpr std::size_t kCodeDigits = 4;

  const char* typeName() const override { return "KRV_RoomCodeBehaviour"; }

  void Start() override;
  void setCurrentCode(const std::string& code) override;

 protected:
  std::size_t codeLength() const override { return kCodeDigits; }
};

}  // namespace game
