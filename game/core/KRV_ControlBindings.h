#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/WorldService.h"
#include "game/core/KRV_ControlAction.h"

namespace engine {
class World;
}

namespace game {

// The player's keys and controller buttons for each action, kept in the
// key-value store under "controls_key_<action>" and "controls_pad_<action>"
// (names as Input names them), with the controller's look speed under
// "controls_pad_look". A binding that another action already holds, or a key
// the game keeps for itself, is refused; the store only ever holds a set
// without conflicts, and a damaged entry falls back to its default.
//
// Fixed, so they are shown but not rebound: Escape pauses (it is also the
// menus' back key and the phone's back button), and the left stick walks.
class KRV_ControlBindings : public engine::WorldService {
 public:
  explicit KRV_ControlBindings(engine::World& world) : world_(world) {}

  struct Binding {
    std::string key;  // lower-case key name
    std::string pad;  // controller button name; empty for the stick
  };
  enum class Result { Bound, Unchanged, Conflict, Reserved, Fixed, Unknown };
  struct Outcome {
    Result result;
    /// The action that holds the binding, for a conflict.
    std::optional<KRV_ControlAction> holder;
  };

  static const char* ActionName(KRV_ControlAction action);
  static std::optional<KRV_ControlAction> ActionByName(std::string_view name);
  static Binding Default(KRV_ControlAction action);
  static bool KeyFixed(KRV_ControlAction action) { return action == KRV_ControlAction::Pause; }
  static bool PadFixed(KRV_ControlAction action);
  /// How a key or a button is printed on prompts and on the controls page.
  static std::string KeyLabel(std::string_view key);
  static std::string PadLabel(std::string_view button);

  /// Reads the store the first time and gives the walking keys to Input; later calls do nothing.
  void ensureLoaded();
  const Binding& binding(KRV_ControlAction action);
  Outcome BindKey(KRV_ControlAction action, std::string_view key);
  Outcome BindPad(KRV_ControlAction action, std::string_view button);
  /// Every binding and the look speed back to their defaults, and out of the store.
  void ResetToDefaults();

  /// The action's key or button went down (Pressed) or up (Released) in this frame.
  bool Pressed(KRV_ControlAction action);
  bool Released(KRV_ControlAction action);

  float padLookSpeed();
  void SetPadLookSpeed(float degreesPerSecond);
  /// Grows with every change, so prompts redraw only then.
  int revision() const { return revision_; }

  /// Right-stick look at full deflection. [Units: deg/s] [Limits: kMinLookSpeed..kMaxLookSpeed]
  static constexpr float kDefaultLookSpeed = 150.0f;
  static constexpr float kMinLookSpeed = 30.0f;
  static constexpr float kMaxLookSpeed = 360.0f;
  /// The right stick's own dead zone: worn sticks rest off centre, and a drifting view is worse
  /// than a walk that starts late. [Limits: 0..<1]
  float padLookDeadZone = 0.18f;

 private:
  /// The action whose key (or, with `pad`, controller button) is `name`.
  std::optional<KRV_ControlAction> holder(std::string_view name, bool pad) const;
  Outcome bind(KRV_ControlAction action, std::string_view name, bool pad);
  void applyWalkKeys();
  void changed();

  engine::World& world_;
  bool loaded_ = false;
  std::array<Binding, kControlActionCount> bindings_{};
  float lookSpeed_ = kDefaultLookSpeed;
  int revision_ = 0;
};

}  // namespace game
