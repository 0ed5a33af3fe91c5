/*
 * Gathers key, mouse, touch, text and controller input as it arrives and turns it into a snapshot
 * that game code polls for a whole frame. The inject methods queue events or update pending
 * values; at FrameStart, tick calls rollOver, which clears the previous frame's edges, applies the
 * queue through applyKeyEvents and publishes pointer, stick and axis values. An event that would
 * change the same key, button or finger twice in one frame stays queued for the next one.
 * Controller buttons live in the same held, down and up sets as keyboard keys, told apart by
 * kPadPrefix. The virtual axes stand apart from all this: they are set and read directly by name.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes outside ASCII can have where char is signed.
std::string lowerCase(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Built once, on first use. The names are stored in lower case, so a caller has to lower its name
// before looking it up.
const std::set<std::string, std::less<>>& knownKeyNames() {
  static const std::set<std::string, std::less<>> names = [] {
    std::set<std::string, std::less<>> n;
    for (char c = 'a'; c <= 'z'; ++c) n.insert(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) {
      n.insert(std::string(1, c));
      // Each digit is known twice: '5' gives both "5" and "keypad 5".
      n.insert(std::string("keypad ") + c);
    }
    for (int f = 1; f <= 12; ++f) n.insert("f" + std::to_string(f));
    for (const char* k : {"escape", "return", "tab", "backspace", "space", "delete", "insert", "home", "end",
                          "pageup", "pagedown", "up", "down", "left", "right", "left shift", "right shift",
                          "left ctrl", "right ctrl", "left alt", "right alt", "left gui", "right gui", "capslock",
                          "keypad enter", "ac back", "-", "=", "[", "]", ";", "'", ",", ".", "/", "\\", "`"}) {
      n.insert(k);
    }
    return n;
  }();
  return names;
}

// Guards the three-element mouse button state; an index outside 0 to 2 must not reach it.
bool validButton(int button) { return button >= 0 && button < 3; }

// The two triggers are listed here as well as among the axes, because injectGamepadAxis also turns
// their travel into button presses.
const std::set<std::string, std::less<>>& gamepadButtonNames() {
  static const std::set<std::string, std::less<>> names = {
      "a",      "b",       "x",       "y",       "back",      "guide",        "start",
      "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft",
      "dpright", "misc1",   "paddle1", "paddle2", "paddle3",   "paddle4",      "touchpad",
      "lefttrigger", "righttrigger"};
  return names;
}

const std::set<std::string, std::less<>>& gamepadAxisNames() {
  static const std::set<std::string, std::less<>> names = {"leftx", "lefty", "rightx", "righty", "lefttrigger",
                                                           "righttrigger"};
  return names;
}

// Expects a lower-case name. Triggers differ from sticks in running from 0 to 1 and in producing
// button events.
bool isTrigger(std::string_view axis) { return axis == "lefttrigger" || axis == "righttrigger"; }

}  // namespace

// Each entry holds the axis name, its positive keys, its negative keys and a starting value of 0.
// setAxisKeys can replace the keys of these axes but adds no new axis.
Input::Input(World& world) : world_(world) {
  keyAxes_.push_back({"Horizontal", {"d", "right"}, {"a", "left"}, 0});
  keyAxes_.push_back({"Vertical", {"w", "up"}, {"s", "down"}, 0});
}

Input::~Input() = default;

bool Input::IsKnownKeyName(std::string_view keyName) { return knownKeyNames().count(lowerCase(keyName)) > 0; }

// An unknown name is warned about once and still returned, so its events are queued and can be
// polled like those of a known key. The insert runs only for unknown names, which keeps known ones
// out of warnedNames_.
std::string Input::normaliseKey(std::string_view name) {
  std::string key = lowerCase(name);
  if (!knownKeyNames().count(key) && warnedNames_.insert(key).second) {
    world_.log().warning("input: unknown key name '" + std::string(name) + "'");
  }
  return key;
}

// ---------------------------------------------------------------- feeding

void Input::injectKeyDown(std::string_view keyName) { pending_.push_back({EventKind::KeyDown, normaliseKey(keyName)}); }
void Input::injectKeyUp(std::string_view keyName) { pending_.push_back({EventKind::KeyUp, normaliseKey(keyName)}); }

void Input::injectMouseButton(int button, bool down) {
  // Bad indices have to be dropped here, since applyKeyEvents indexes the button arrays with the
  // event's id unchecked.
  if (!validButton(button)) return;
  pending_.push_back({down ? EventKind::MouseDown : EventKind::MouseUp, {}, button});
}

// The position is absolute, so the latest one wins and persists across frames. Delta and scroll
// add up between frames and are zeroed by rollOver: two deltas of 3 and 4 pixels read as 7.
void Input::injectMousePosition(Vec2 screenPoint) { pendingMousePosition_ = screenPoint; }
void Input::injectMouseDelta(Vec2 pixels) { pendingMouseDelta_ += pixels; }
void Input::injectMouseScroll(Vec2 ticks) { pendingScroll_ += ticks; }

void Input::injectTouchBegan(int fingerId, Vec2 p) { pending_.push_back({EventKind::TouchBegan, {}, fingerId, p}); }
void Input::injectTouchMoved(int fingerId, Vec2 p) { pending_.push_back({EventKind::TouchMoved, {}, fingerId, p}); }
void Input::injectTouchEnded(int fingerId, Vec2 p) { pending_.push_back({EventKind::TouchEnded, {}, fingerId, p}); }
void Input::injectTouchCanceled(int fingerId) { pending_.push_back({EventKind::TouchCanceled, {}, fingerId}); }

void Input::injectText(std::string_view utf8) { pendingText_ += utf8; }

// Queued events are dropped first, so that a press still waiting cannot take effect after the
// releases. The releases go through the queue too, so keys stay held until the next rollOver and
// then report a normal key-up. Controller buttons are covered because they are in heldKeys_.
void Input::releaseAll() {
  pending_.clear();
  pendingText_.clear();
  for (const std::string& k : heldKeys_) pending_.push_back({EventKind::KeyUp, k});
  for (int b = 0; b < 3; ++b) {
    if (mouseHeld_[b]) pending_.push_back({EventKind::MouseUp, {}, b});
  }
  for (const Touch& t : touches_) {
    // Touches that have already finished are removed by the next rollOver and need no cancel.
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
      pending_.push_back({EventKind::TouchCanceled, {}, t.fingerId});
    }
  }
  // With the record cleared, a trigger that is still pulled counts as a new press on its next
  // report above kTriggerPress.
  triggersHeld_.clear();
}

// Returns `known` unchanged so a caller can test and warn in one step. Putting `what` in the
// stored key lets the same name be reported once as a button and once as an axis.
bool Input::knownOrWarned(bool known, std::string_view what, std::string_view asGiven) const {
  if (!known && warnedNames_.insert(std::string(what) + ":" + lowerCase(asGiven)).second) {
    world_.log().warning("input: unknown " + std::string(what) + " '" + std::string(asGiven) + "'");
  }
  return known;
}

void Input::injectGamepadButton(std::string_view buttonName, bool down) {
  const std::string name = lowerCase(buttonName);
  if (!knownOrWarned(gamepadButtonNames().count(name) > 0, "controller button", buttonName)) return;
  // The prefix keeps the controller's "a" apart from the keyboard's "a" in the shared key sets.
  pending_.push_back({down ? EventKind::KeyDown : EventKind::KeyUp, std::string(kPadPrefix) + name});
}

void Input::injectGamepadAxis(std::string_view axisName, float value) {
  const std::string name = lowerCase(axisName);
  if (!knownOrWarned(gamepadAxisNames().count(name) > 0, "controller axis", axisName)) return;
  // std::clamp would pass a NaN straight through, so non-finite values become 0 first.
  if (!std::isfinite(value)) value = 0;
  // A trigger value of -0.3 becomes 0, while the same value on a stick is kept.
  value = std::clamp(value, isTrigger(name) ? 0.0f : -1.0f, 1.0f);
  pendingPadAxes_[name] = value;
  if (!isTrigger(name)) return;
  // Hysteresis, so a trigger resting near the threshold does not chatter.
  const bool held = triggersHeld_.count(name) > 0;
  // triggersHeld_ is tested rather than heldKeys_, because a press queued here reaches heldKeys_
  // only at the next rollOver; several reports in one frame would otherwise queue it repeatedly.
  if (!held && value > kTriggerPress) {
    triggersHeld_.insert(name);
    injectGamepadButton(name, true);
  } else if (held && value < kTriggerRelease) {
    triggersHeld_.erase(name);
    injectGamepadButton(name, false);
  }
}

void Input::setGamepadCount(int count) {
  gamepadCount_ = std::max(0, count);
  if (gamepadCount_ > 0) return;
  // The last controller is gone: nothing of it may stay held.
  for (const std::string& k : heldKeys_) {
    if (k.starts_with(kPadPrefix)) pending_.push_back({EventKind::KeyUp, k});
  }
  // These zeros reach readers at the next rollOver, together with the releases queued above.
  for (auto& [name, value] : pendingPadAxes_) value = 0;
  triggersHeld_.clear();
}

// A width or height of 0 or less is stored as 1.
void Input::setScreenSize(int width, int height) {
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
}

// Flips y to count from the opposite edge: with a height of 720, a window y of 100 becomes 620.
Vec2 Input::windowToScreen(Vec2 windowPixel) const {
  return Vec2(windowPixel.x, static_cast<float>(screenHeight_) - windowPixel.y);
}

// ---------------------------------------------------------------- frame

void Input::tick(FrameStage stage) {
  // FrameStart comes before the fixed steps and Update, so both see the same snapshot.
  if (stage == FrameStage::FrameStart) rollOver();
}

// Also finds touches that have ended but are still listed. The pointer must not be kept across an
// addition to touches_, which may move the elements.
Touch* Input::findTouch(int fingerId) {
  for (Touch& t : touches_) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

// The order matters: old edges go before new events are applied, device checks compare against
// last frame's sticks before these are overwritten, and key axes come last because they read the
// updated heldKeys_.
void Input::rollOver() {
  downKeys_.clear();
  upKeys_.clear();
  for (int b = 0; b < 3; ++b) mouseDown_[b] = mouseUp_[b] = false;
  axesSuppressed_ = false;
  // The swap hands over the text gathered since the last frame; what lands in pendingText_ is the
  // previous frame's text, which is then cleared.
  inputString_.swap(pendingText_);
  pendingText_.clear();

  // A finished touch stays listed for the frame in which it ended, so its phase can be read.
  // Removing it before the queue is applied lets the same finger start a fresh touch.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  std::map<int, Vec2> frameStart;
  for (Touch& t : touches_) {
    // Every surviving touch starts the frame as stationary; an event applied below may change
    // that.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0, 0);
    frameStart[t.fingerId] = t.position;
  }

  std::vector<Event> keep;
  applyKeyEvents(keep);
  // Deferred events become the new queue, and later injections are appended behind them, which
  // preserves the order within each key, button or finger.
  pending_.swap(keep);

  mousePosition_ = pendingMousePosition_;
  mouseDelta_ = pendingMouseDelta_;
  // Small mouse movements below the threshold do not count as a change of device.
  if (glm::length(mouseDelta_) > kMouseMoveForDevice) noteDevice(InputDevice::KeyboardMouse);
  for (const char* stickAxis : {"leftx", "lefty", "rightx", "righty"}) {
    auto now = pendingPadAxes_.find(stickAxis);
    if (now == pendingPadAxes_.end()) continue;
    auto before = padAxes_.find(stickAxis);
    const float was = before == padAxes_.end() ? 0.0f : before->second;
    // Only the crossing of the threshold counts, not a stick that stays pushed, so a resting hand
    // on the stick does not take the device back from the mouse every frame.
    if (std::fabs(now->second) > kStickForDevice && std::fabs(was) <= kStickForDevice) noteDevice(InputDevice::Gamepad);
  }
  padAxes_ = pendingPadAxes_;
  mouseScroll_ = pendingScroll_;
  pendingMouseDelta_ = Vec2(0, 0);
  pendingScroll_ = Vec2(0, 0);

  // Deltas of moved and ended touches are measured from the frame's start.
  for (Touch& t : touches_) {
    auto it = frameStart.find(t.fingerId);
    // Moves from x 10 to 14 to 20 within one frame give a single delta of 10. A touch that began
    // in this frame has no start position and is skipped.
    if (it != frameStart.end() && t.phase != TouchPhase::Began) t.deltaPosition = t.position - it->second;
  }

  // Unscaled time keeps the ramp of the key axes independent of the time scale.
  updateKeyAxes(world_.time().unscaledDeltaTime());
}

// Guarantees that a tap shorter than a frame is still seen. For a queued down, up, down of one
// key, the first frame reports the press, the second the release and the third the new press;
// events left over go to `keep` in their original order.
void Input::applyKeyEvents(std::vector<Event>& keep) {
  // Channels ("k:<key>", "m:<button>", "t:<finger>") that changed state in
  // this frame; a second change waits for the next frame, as do all later
  // events of a channel once one of its events had to wait.
  std::set<std::string> changed, blocked;
  auto channel = [](const Event& e) -> std::string {
    switch (e.kind) {
      case EventKind::KeyDown:
      case EventKind::KeyUp: return "k:" + e.key;
      case EventKind::MouseDown:
      case EventKind::MouseUp: return "m:" + std::to_string(e.id);
      default: return "t:" + std::to_string(e.id);
    }
  };

  for (Event& e : pending_) {
    const std::string ch = channel(e);
    if (blocked.count(ch)) {
      keep.push_back(std::move(e));
      continue;
    }
    auto defer = [&] {
      blocked.insert(ch);
      keep.push_back(e);
    };
    switch (e.kind) {
      case EventKind::KeyDown:
        if (heldKeys_.count(e.key)) break;  // auto-repeat of a held key
        // Reached only if the key was released earlier in this frame, since a held key has already
        // left the case above.
        if (changed.count(ch)) {
          defer();
          break;
        }
        heldKeys_.insert(e.key);
        downKeys_.insert(e.key);
        changed.insert(ch);
        // Only presses and new touches note a device here; releases do not, so those queued by
        // releaseAll or setGamepadCount never switch it.
        noteDevice(e.key.starts_with(kPadPrefix) ? InputDevice::Gamepad : InputDevice::KeyboardMouse);
        break;
      case EventKind::KeyUp:
        // A release of a key that is not held is dropped, such as the real one arriving after
        // releaseAll has already released the key.
        if (!heldKeys_.count(e.key)) break;
        if (changed.count(ch)) {
          defer();
          break;
        }
        heldKeys_.erase(e.key);
        upKeys_.insert(e.key);
        changed.insert(ch);
        break;
      case EventKind::MouseDown:
      case EventKind::MouseUp: {
        const bool down = e.kind == EventKind::MouseDown;
        // A repeat of the current state is ignored and does not use up the button's one change for
        // this frame.
        if (mouseHeld_[e.id] == down) break;
        if (changed.count(ch)) {
          defer();
          break;
        }
        mouseHeld_[e.id] = down;
        (down ? mouseDown_ : mouseUp_)[e.id] = true;
        changed.insert(ch);
        if (down) noteDevice(InputDevice::KeyboardMouse);
        break;
      }
      case EventKind::TouchBegan: {
        Touch* t = findTouch(e.id);
        if (t) {
          // If the finger ended in this frame, its old touch is still listed; the deferred event
          // starts a new touch once the next rollOver has removed it.
          if (changed.count(ch)) {
            defer();
          } else if (t->phase != TouchPhase::Began) {
            // A finger that lands again without having lifted: a move.
            t->phase = TouchPhase::Moved;
            t->position = e.position;
          }
          break;
        }
        Touch touch;
        touch.fingerId = e.id;
        touch.position = e.position;
        touch.phase = TouchPhase::Began;
        touches_.push_back(touch);
        changed.insert(ch);
        noteDevice(InputDevice::Touch);
        break;
      }
      case EventKind::TouchMoved: {
        Touch* t = findTouch(e.id);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) break;
        // A move in the frame of landing updates the position but keeps the Began phase, so
        // readers do not miss the start. Moves never mark the channel as changed, so any number of
        // them merge and an end can still follow in the same frame.
        if (t->phase == TouchPhase::Began) {
          t->position = e.position;
        } else if (t->position != e.position) {
          t->position = e.position;
          t->phase = TouchPhase::Moved;
        }
        break;
      }
      case EventKind::TouchEnded:
      case EventKind::TouchCanceled: {
        Touch* t = findTouch(e.id);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) break;
        // A finger that landed in this frame has its end held back, so Began is visible for one
        // frame.
        if (changed.count(ch)) {
          defer();
          break;
        }
        if (e.kind == EventKind::TouchEnded) {
          t->position = e.position;
          t->phase = TouchPhase::Ended;
        } else {
          // A cancel event carries no position, so the touch keeps its last one.
          t->phase = TouchPhase::Canceled;
        }
        changed.insert(ch);
        break;
      }
    }
  }
}

// Yields -1, 0 or 1: several keys of one direction count once, and opposite directions cancel out.
float Input::keyAxisTarget(const KeyAxis& axis) const {
  float target = 0;
  if (std::any_of(axis.positive.begin(), axis.positive.end(), [&](const std::string& k) { return heldKeys_.count(k); })) {
    target += 1;
  }
  if (std::any_of(axis.negative.begin(), axis.negative.end(), [&](const std::string& k) { return heldKeys_.count(k); })) {
    target -= 1;
  }
  return target;
}

void Input::updateKeyAxes(float dt) {
  for (KeyAxis& axis : keyAxes_) {
    const float target = keyAxisTarget(axis);
    if (target != 0) {
      // Reversing starts from 0 instead of ramping back first: at 0.8 with a target of -1, the
      // value drops to 0 and then moves towards -1.
      if (axis.value != 0 && (axis.value > 0) != (target > 0)) axis.value = 0;
      axis.value = math::moveTowards(axis.value, target, keyAxisSensitivity * dt);
    } else {
      // With no direction held, or both, the value returns to 0 at its own rate.
      axis.value = math::moveTowards(axis.value, 0.0f, keyAxisGravity * dt);
    }
  }
}

// ---------------------------------------------------------------- reading

// Polled many times a frame, nearly always with nothing held: the empty
// sets answer before a lowered copy of the name is made.
bool Input::GetKey(std::string_view keyName) const { return !heldKeys_.empty() && heldKeys_.count(lowerCase(keyName)) > 0; }
bool Input::GetKeyDown(std::string_view keyName) const { return !downKeys_.empty() && downKeys_.count(lowerCase(keyName)) > 0; }
bool Input::GetKeyUp(std::string_view keyName) const { return !upKeys_.empty() && upKeys_.count(lowerCase(keyName)) > 0; }
// Consumes the press so that later GetKeyDown calls this frame return false; GetKey still reports
// the key as held.
void Input::UseKeyDown(std::string_view keyName) { downKeys_.erase(lowerCase(keyName)); }

bool Input::GetMouseButton(int button) const { return validButton(button) && mouseHeld_[button]; }
bool Input::GetMouseButtonDown(int button) const { return validButton(button) && mouseDown_[button]; }
bool Input::GetMouseButtonUp(int button) const { return validButton(button) && mouseUp_[button]; }

// The match is case-sensitive. Null tells GetAxis and GetAxisRaw that the name is not a key axis.
const Input::KeyAxis* Input::findKeyAxis(std::string_view name) const {
  for (const KeyAxis& a : keyAxes_) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

// The revision rises only on a real change, so a reader can detect a switch by comparing it with
// the number it saw last.
void Input::noteDevice(InputDevice device) {
  if (device == lastDevice_) return;
  lastDevice_ = device;
  ++deviceRevision_;
}

// Every name other than "Horizontal" reads the stick's y, so callers first make sure that the name
// is a key axis.
float Input::walkStickAxis(std::string_view axisName) const {
  const Vec2 stick = GetGamepadStick("left", walkStickDeadZone);
  return axisName == "Horizontal" ? stick.x : stick.y;
}

namespace {
// Picks the larger deflection instead of adding, so keys and stick together cannot exceed the
// range of either: keys 0.4 and stick -0.7 give -0.7. A tie goes to the keys.
float furtherOf(float keys, float stick) { return std::fabs(stick) > std::fabs(keys) ? stick : keys; }
}  // namespace

// Key axes return the ramped value here; other names have no smoothing and are answered by
// GetAxisRaw.
float Input::GetAxis(std::string_view axisName) const {
  if (axesSuppressed_) return 0;
  if (const KeyAxis* a = findKeyAxis(axisName)) return furtherOf(a->value, walkStickAxis(axisName));
  return GetAxisRaw(axisName);
}

float Input::GetAxisRaw(std::string_view axisName) const {
  if (axesSuppressed_) return 0;
  // Keys count at full strength at once, without the ramp, but the stick stays analogue.
  if (const KeyAxis* a = findKeyAxis(axisName)) return furtherOf(keyAxisTarget(*a), walkStickAxis(axisName));
  if (axisName == "Mouse X") return mouseDelta_.x * mouseAxisScale;
  if (axisName == "Mouse Y") return mouseDelta_.y * mouseAxisScale;
  if (axisName == "Mouse ScrollWheel") return mouseScroll_.y * mouseAxisScale;
  // Axes are typically polled every frame, so an unknown name is logged only the first time.
  if (warnedNames_.insert("axis:" + std::string(axisName)).second) {
    world_.log().error("input: axis '" + std::string(axisName) + "' is not set up");
  }
  return 0;
}

bool Input::GetGamepadButton(std::string_view buttonName) const {
  return !heldKeys_.empty() && heldKeys_.count(std::string(kPadPrefix) + lowerCase(buttonName)) > 0;
}
bool Input::GetGamepadButtonDown(std::string_view buttonName) const {
  return !downKeys_.empty() && downKeys_.count(std::string(kPadPrefix) + lowerCase(buttonName)) > 0;
}
// Removes only the press edge; GetGamepadButton still sees the button as held.
void Input::UseGamepadButtonDown(std::string_view buttonName) {
  downKeys_.erase(std::string(kPadPrefix) + lowerCase(buttonName));
}
bool Input::GetGamepadButtonUp(std::string_view buttonName) const {
  return !upKeys_.empty() && upKeys_.count(std::string(kPadPrefix) + lowerCase(buttonName)) > 0;
}

float Input::GetGamepadAxis(std::string_view axisName) const {
  if (padAxes_.empty()) return 0.0f;
  auto it = padAxes_.find(lowerCase(axisName));
  return it == padAxes_.end() ? 0.0f : it->second;
}

Vec2 Input::GetGamepadStick(std::string_view stick, float deadZone) const {
  if (padAxes_.empty()) return Vec2(0, 0);
  const std::string side = lowerCase(stick);
  // "left" reads the axes "leftx" and "lefty". An unknown side finds no axes and yields zero.
  Vec2 v(GetGamepadAxis(side + "x"), GetGamepadAxis(side + "y"));
  const float length = glm::length(v);
  // The upper limit keeps the divisor 1 - deadZone above zero.
  deadZone = std::clamp(deadZone, 0.0f, 0.95f);
  // The comparison includes equality, so a centred stick with a dead zone of 0 returns here
  // instead of dividing by a zero length.
  if (length <= deadZone) return Vec2(0, 0);
  // Radial, so a diagonal is not cut into a cross; rescaled so a small push past the edge is a small move.
  const float scaled = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
  // With a dead zone of 0.2, a push of (0.6, 0) becomes (0.5, 0), as 0.4 / 0.8 = 0.5. A corner
  // push of (1, 1) is capped to length 1, about (0.71, 0.71).
  return v / length * scaled;
}

// Presses already consumed through UseKeyDown are absent from the result.
std::vector<std::string> Input::keysDownThisFrame() const {
  std::vector<std::string> keys;
  for (const std::string& k : downKeys_) {
    if (!k.starts_with(kPadPrefix)) keys.push_back(k);
  }
  return keys;
}

std::vector<std::string> Input::gamepadButtonsDownThisFrame() const {
  std::vector<std::string> buttons;
  for (const std::string& k : downKeys_) {
    // The prefix is cut off, so the names can be passed straight back to the gamepad button
    // methods.
    if (k.starts_with(kPadPrefix)) buttons.push_back(k.substr(kPadPrefix.size()));
  }
  return buttons;
}

bool Input::IsGamepadButtonName(std::string_view buttonName) { return gamepadButtonNames().count(lowerCase(buttonName)) > 0; }
bool Input::IsGamepadAxisName(std::string_view axisName) { return gamepadAxisNames().count(lowerCase(axisName)) > 0; }

// An empty list leaves that direction's keys as they are, so one side can be rebound alone. Names
// are lowered to match heldKeys_ but are not checked against the known key names.
void Input::setAxisKeys(std::string_view axisName, std::vector<std::string> positive, std::vector<std::string> negative) {
  for (KeyAxis& a : keyAxes_) {
    if (a.name != axisName) continue;
    for (std::string& k : positive) k = lowerCase(k);
    for (std::string& k : negative) k = lowerCase(k);
    if (!positive.empty()) a.positive = std::move(positive);
    if (!negative.empty()) a.negative = std::move(negative);
    return;
  }
  world_.log().error("input: axis '" + std::string(axisName) + "' has no keys to set");
}

// GetAxis and GetAxisRaw return 0 until the next rollOver lifts the suppression; a key still held
// then ramps up again from 0. Direct key, button and stick queries are unaffected.
void Input::ResetInputAxes() {
  for (KeyAxis& a : keyAxes_) a.value = 0;
  axesSuppressed_ = true;
}

// The index is a position in the current list, not a finger id, and it may shift when a finished
// touch is removed. A bad index yields the placeholder noTouch_, so the reference can be read
// either way.
const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) {
    world_.log().error("input: touch index " + std::to_string(index) + " out of range");
    return noTouch_;
  }
  return touches_[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- virtual axes

std::shared_ptr<VirtualAxis> Input::RegisterVirtualAxis(const std::string& name) {
  auto it = virtualAxes_.find(name);
  if (it != virtualAxes_.end()) {
    // A duplicate name is an error in the log only: the caller receives the existing axis and
    // shares its value with the first owner.
    world_.log().error("input: there is already a virtual axis named '" + name + "' registered");
    return it->second;
  }
  auto axis = std::make_shared<VirtualAxis>(name);
  virtualAxes_.emplace(name, axis);
  return axis;
}

// Only the name is removed. Anyone still holding the shared pointer keeps a live axis that lookups
// by name no longer reach.
bool Input::UnRegisterVirtualAxis(const std::string& name) { return virtualAxes_.erase(name) > 0; }

bool Input::VirtualAxisExists(const std::string& name) const { return virtualAxes_.count(name) > 0; }

std::shared_ptr<VirtualAxis> Input::FindVirtualAxis(const std::string& name) const {
  auto it = virtualAxes_.find(name);
  return it == virtualAxes_.end() ? nullptr : it->second;
}

// An unregistered name reads as 0, the same as an axis at rest; VirtualAxisExists tells the two
// apart.
float Input::GetVirtualAxis(const std::string& name) const {
  auto it = virtualAxes_.find(name);
  return it == virtualAxes_.end() ? 0.0f : it->second->GetValue();
}

// Does not create a missing axis; false tells the caller that the value was dropped.
bool Input::SetVirtualAxis(const std::string& name, float value) {
  auto it = virtualAxes_.find(name);
  if (it == virtualAxes_.end()) return false;
  it->second->Update(value);
  return true;
}

}  // namespace engine
