#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/WorldService.h"
#include "engine/input/InputTouch.h"
#include "engine/input/VirtualAxis.h"

namespace engine {

class World;

enum class CursorLockMode { None, Locked, Confined };

/// The kind of device the player used last, so prompts can speak its language.
enum class InputDevice { KeyboardMouse, Touch, Gamepad };

// The input state of one frame. The windowed app translates SDL events into
// the inject* calls and the headless automation makes the same calls, so a
// behaviour cannot tell the two apart. Injected events wait in a queue and
// become the state at the next frame start (FrameStage::FrameStart, before
// anything else of the frame runs).
//
// Roll-over rules:
// - "Down" and "up" flags of keys and mouse buttons last exactly one frame.
// - A key, button or finger changes state at most once per frame: a press
//   and release injected between two frames show as down in one frame and
//   up in the next, so even the shortest tap is seen.
// - Touches go Began -> Stationary/Moved -> Ended/Canceled; an ended or
//   cancelled touch is still listed in its last frame and gone in the next.
//
// Keys are named as SDL names them (SDL_GetKeyName), compared without regard
// to case: "A".."Z", "0".."9", "F1".."F12", "Escape", "Return", "Tab",
// "Backspace", "Space", "Delete", "Insert", "Home", "End", "PageUp",
// "PageDown", "Up", "Down", "Left", "Right", "Left Shift", "Right Shift",
// "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt", "Left GUI",
// "Right GUI", "CapsLock", "Keypad 0".."Keypad 9", "Keypad Enter",
// "AC Back" (the Android back key; the app reports it as "Escape" too, as
// the game treats both alike), and the punctuation keys by their character
// ("-", "=", "[", "]", ";", "'", ",", ".", "/", "\\", "`"). Other names work
// but log a warning once, as they are most likely typing mistakes.
//
// Coordinates are screen pixels, origin at the bottom-left, y up, so an
// upward drag has a positive y delta (windowToScreen converts SDL's
// top-left pixels). Mouse buttons: 0 left, 1 right, 2 middle.
//
// Axes by name:
// - "Horizontal" (D/Right positive, A/Left negative) and "Vertical"
//   (W/Up positive, S/Down negative), smoothed like a classic input manager:
//   the value moves towards the keys' target at keyAxisSensitivity per
//   second, back to 0 at keyAxisGravity per second, and snaps to 0 when the
//   direction reverses. GetAxisRaw gives -1, 0 or 1. Smoothing runs on
//   unscaled time so a paused game does not freeze a held key's ramp.
//   Smoothing was kept because the walker and footstep timing were tuned
//   against a ramped keyboard axis; the stick writes its own virtual axes.
// - "Mouse X", "Mouse Y": this frame's mouse delta in pixels x mouseAxisScale.
// - "Mouse ScrollWheel": vertical scroll x mouseAxisScale.
//
// Game controllers (all connected ones act as one) are named as SDL's
// game-controller layer names them: buttons "a", "b", "x", "y", "back",
// "guide", "start", "leftstick", "rightstick", "leftshoulder",
// "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "misc1",
// "paddle1".."paddle4", "touchpad", and the triggers "lefttrigger" and
// "righttrigger", which are axes (0..1) and also buttons (pressed past
// kTriggerPress). Stick axes "leftx", "lefty", "rightx", "righty" run -1..1
// with y up (the app flips SDL's downward y). The left stick also drives
// "Horizontal" and "Vertical" past its dead zone, whichever of stick and keys
// is deflected further, so every walker that reads the keys walks with it.
//
// The device last used is the last one of this frame's events: a key or a
// mouse button or a mouse move of more than kMouseMoveForDevice pixels is the
// keyboard and mouse, a landing finger is touch, a controller button or a
// stick pushed past kStickForDevice is the controller.
class Input : public WorldService {
 public:
  explicit Input(World& world);
  ~Input() override;

  void tick(FrameStage stage) override;
  /// Runs before every other FrameStart service, so the frame sees one state.
  int order() const override { return -1000; }

  // ---- Feeding: app or automation, between frames.
  void injectKeyDown(std::string_view keyName);
  void injectKeyUp(std::string_view keyName);
  void injectMouseButton(int button, bool down);
  void injectMousePosition(Vec2 screenPoint);
  /// Relative motion (also while the cursor is locked and the pointer does not move). [Units: px]
  void injectMouseDelta(Vec2 pixels);
  void injectMouseScroll(Vec2 ticks);
  void injectTouchBegan(int fingerId, Vec2 screenPoint);
  void injectTouchMoved(int fingerId, Vec2 screenPoint);
  void injectTouchEnded(int fingerId, Vec2 screenPoint);
  void injectTouchCanceled(int fingerId);
  /// Typed text (SDL_TEXTINPUT), UTF-8, printable characters only.
  void injectText(std::string_view utf8);
  /// Focus lost: every held key and button goes up, every touch is cancelled.
  void releaseAll();
  /// A controller button by its name (see above); unknown names are ignored with a warning.
  void injectGamepadButton(std::string_view buttonName, bool down);
  /// A controller axis, -1..1 (triggers 0..1), y up; a trigger also presses its button.
  void injectGamepadAxis(std::string_view axisName, float value);
  /// The number of connected controllers; when it drops to 0 every controller input is released.
  void setGamepadCount(int count);

  void setScreenSize(int width, int height);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  Vec2 screenSize() const { return Vec2(screenWidth_, screenHeight_); }
  /// From window pixels (origin top-left, y down) to screen coordinates.
  Vec2 windowToScreen(Vec2 windowPixel) const;

  // ---- Reading: behaviours.
  bool GetKey(std::string_view keyName) const;
  bool GetKeyDown(std::string_view keyName) const;
  bool GetKeyUp(std::string_view keyName) const;
  /// Takes a press for the menus: GetKeyDown reads false for it for the rest of this
  /// frame (the key stays held), so a key that pressed a menu button does not also act in play.
  void UseKeyDown(std::string_view keyName);
  bool anyKey() const { return !heldKeys_.empty(); }
  bool anyKeyDown() const { return !downKeys_.empty(); }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 mousePosition() const { return mousePosition_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  Vec2 mouseScrollDelta() const { return mouseScroll_; }
  float GetAxis(std::string_view axisName) const;
  float GetAxisRaw(std::string_view axisName) const;
  /// Zeroes the smoothed axes; every axis reads 0 for the rest of this frame.
  /// Keys keep their state: dropping a press here would lose a button edge.
  void ResetInputAxes();

  bool GetGamepadButton(std::string_view buttonName) const;
  bool GetGamepadButtonDown(std::string_view buttonName) const;
  bool GetGamepadButtonUp(std::string_view buttonName) const;
  /// As UseKeyDown, for a controller button.
  void UseGamepadButtonDown(std::string_view buttonName);
  /// The raw axis value of this frame, 0 for an unknown name.
  float GetGamepadAxis(std::string_view axisName) const;
  /// A stick ("left" or "right") with a radial dead zone, rescaled so that the
  /// edge of the dead zone is 0 and full deflection stays 1. [Limits: deadZone 0..<1]
  Vec2 GetGamepadStick(std::string_view stick, float deadZone) const;
  int gamepadCount() const { return gamepadCount_; }
  /// Keyboard keys (lower-case names) and controller buttons pressed in this frame, for rebinding.
  std::vector<std::string> keysDownThisFrame() const;
  std::vector<std::string> gamepadButtonsDownThisFrame() const;
  static bool IsGamepadButtonName(std::string_view buttonName);
  static bool IsGamepadAxisName(std::string_view axisName);

  InputDevice lastDevice() const { return lastDevice_; }
  /// The device assumed before the first event: touch on a phone, the keyboard on a desktop.
  void setLastDevice(InputDevice device) { lastDevice_ = device; }
  /// Grows each time lastDevice changes, so readers can redraw only then.
  int deviceRevision() const { return deviceRevision_; }

  /// The keys behind "Horizontal" and "Vertical" (names as for GetKey); the
  /// keys that are not given keep theirs. Used by rebinding.
  void setAxisKeys(std::string_view axisName, std::vector<std::string> positive, std::vector<std::string> negative);

  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// An out-of-range index logs an error and gives a touch with finger id -1.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  /// Text typed since the previous frame.
  const std::string& inputString() const { return inputString_; }
  /// Set while a text field has focus; the app starts SDL text input (and the phone keyboard).
  bool textInputActive() const { return textInputActive_; }
  void setTextInputActive(bool active) { textInputActive_ = active; }

  // ---- Cursor, applied by the app.
  CursorLockMode cursorLockState() const { return cursorLock_; }
  void setCursorLockState(CursorLockMode mode) { cursorLock_ = mode; }
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }

  // ---- Virtual axes that screen controls write.
  /// Registers a new axis; a name already registered logs an error and gives the existing axis.
  std::shared_ptr<VirtualAxis> RegisterVirtualAxis(const std::string& name);
  /// False when no axis of that name was registered.
  bool UnRegisterVirtualAxis(const std::string& name);
  bool VirtualAxisExists(const std::string& name) const;
  std::shared_ptr<VirtualAxis> FindVirtualAxis(const std::string& name) const;
  /// 0 for an unregistered axis.
  float GetVirtualAxis(const std::string& name) const;
  /// False (and nothing written) for an unregistered axis.
  bool SetVirtualAxis(const std::string& name, float value);

  // ---- Tuning.
  /// Pixels to "Mouse X"/"Mouse Y" units. [Limits: > 0]
  float mouseAxisScale = 0.1f;
  /// Ramp of the key axes towards a pressed direction. [Units: 1/s] [Limits: > 0]
  float keyAxisSensitivity = 3.0f;
  /// Return of the key axes to rest. [Units: 1/s] [Limits: > 0]
  float keyAxisGravity = 3.0f;

  /// Dead zone of the left stick for "Horizontal" and "Vertical". [Limits: 0..<1]
  float walkStickDeadZone = 0.2f;
  /// A trigger counts as pressed past this and as released below kTriggerRelease. [Limits: 0..1]
  static constexpr float kTriggerPress = 0.5f;
  static constexpr float kTriggerRelease = 0.3f;
  /// A stick pushed this far makes the controller the last device (a resting stick drifts less). [Limits: 0..1]
  static constexpr float kStickForDevice = 0.5f;
  /// A locked mouse jitters by a pixel or two; a real move is more. [Units: px]
  static constexpr float kMouseMoveForDevice = 3.0f;

  static bool IsKnownKeyName(std::string_view keyName);

 private:
  enum class EventKind { KeyDown, KeyUp, MouseDown, MouseUp, TouchBegan, TouchMoved, TouchEnded, TouchCanceled };
  // Controller buttons share the key channels under this prefix, so they roll over exactly as keys do.
  static constexpr std::string_view kPadPrefix = "pad:";
  struct Event {
    EventKind kind;
    std::string key;  // lower-case key name
    int id = 0;       // mouse button or finger
    Vec2 position{0, 0};
  };
  struct KeyAxis {
    std::string name;
    std::vector<std::string> positive, negative;
    float value = 0;
  };

  void rollOver();
  void applyKeyEvents(std::vector<Event>& keep);
  void updateKeyAxes(float dt);
  float keyAxisTarget(const KeyAxis& axis) const;
  const KeyAxis* findKeyAxis(std::string_view name) const;
  std::string normaliseKey(std::string_view name);
  float walkStickAxis(std::string_view axisName) const;
  /// `known`, after a warning (once per name) when it is false.
  bool knownOrWarned(bool known, std::string_view what, std::string_view asGiven) const;
  void noteDevice(InputDevice device);
  Touch* findTouch(int fingerId);

  World& world_;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;

  std::vector<Event> pending_;
  Vec2 pendingMousePosition_{0, 0};
  Vec2 pendingMouseDelta_{0, 0};
  Vec2 pendingScroll_{0, 0};
  std::string pendingText_;

  std::set<std::string> heldKeys_, downKeys_, upKeys_;
  bool mouseHeld_[3] = {false, false, false};
  bool mouseDown_[3] = {false, false, false};
  bool mouseUp_[3] = {false, false, false};
  Vec2 mousePosition_{0, 0};
  Vec2 mouseDelta_{0, 0};
  Vec2 mouseScroll_{0, 0};
  std::vector<Touch> touches_;
  Touch noTouch_;
  std::string inputString_;
  bool textInputActive_ = false;
  std::vector<KeyAxis> keyAxes_;
  bool axesSuppressed_ = false;
  mutable std::set<std::string, std::less<>> warnedNames_;

  std::map<std::string, float, std::less<>> padAxes_, pendingPadAxes_;
  std::set<std::string> triggersHeld_;
  int gamepadCount_ = 0;
  InputDevice lastDevice_ = InputDevice::KeyboardMouse;
  int deviceRevision_ = 0;

  CursorLockMode cursorLock_ = CursorLockMode::None;
  bool cursorVisible_ = true;

  std::map<std::string, std::shared_ptr<VirtualAxis>, std::less<>> virtualAxes_;
};

}  // namespace engine
