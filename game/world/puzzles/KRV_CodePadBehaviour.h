#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class KRV_OpenCloseBehaviour;

// What both wall pads share: up to four entered digits shown right-aligned on
// the display slots, judged against `currentCode` on accept. A wrong or short
// entry plays the pad's buzzer and is loud enough to bring the Grell; the right
// one forces the door to closed-unlocked and touches it open.
class KRV_CodePadBehaviour : public engine::Component {
 public:
  /// Digits an entry holds at most; a fifth press is ignored.
  static constexpr std::size_t kMaxDigits = 4;
  /// Amount of the noise a rejected entry makes for the Grell. [Units: m]
  static constexpr float kRejectNoise = 80.0f;

  /// Results of CompareWithRoomCode.
  static constexpr int kIncorrect = 0;
  static constexpr int kCorrect = 1;
  static constexpr int kIncomplete = 2;

  bool wantsFrameCalls() const override { return false; }

  void OnPressButton(int p);
  void OnPressRemoveButton();
  void OnPressAcceptButton();
  /// The entered digits, oldest first.
  std::string GetCodeString() const;
  int CompareWithRoomCode(const std::string& compareCode) const;
  void SetCode(const std::string& c) { currentCode = c; }
  void UpdateDisplay();
  void ClearDisplay() { pressed.clear(); }

  /// Entered digits, newest first.
  std::vector<std::int32_t> pressed;
  /// Display slots, left to right.
  std::vector<engine::Ref<engine::Text>> text;
  engine::Ref<KRV_OpenCloseBehaviour> door;
  std::string currentCode;
  /// The buzzer of a rejected entry.
  engine::Ref<engine::AudioSource> source;

 protected:
  /// Characters a complete entry has on this pad.
  virtual std::size_t codeLength() const = 0;
};

}  // namespace game
