/*
 * Holds a key and, except for the walking directions, a controller button for each action, plus
 * the pad's look speed, and keeps them in the application's key-value store. The table is loaded
 * on first use, starting from the defaults and laying valid stored columns over them. BindKey and
 * BindPad share one path that refuses a name which is unknown, reserved or already held. A change
 * that goes through is carried to the store, passed to the walking axes if it touches keys, and
 * counted in the revision.
 */
#include "game/core/KRV_ControlBindings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"

namespace game {

namespace {

using Action = KRV_ControlAction;

// Indexed by the enum's value, so the order must follow KRV_ControlAction. The names are also part
// of the store keys ("act" gives "controls_key_act"), so renaming one would lose the bindings
// players have saved under it.
constexpr const char* kNames[kControlActionCount] = {"act",     "drop", "crouch", "hide", "shoot", "pause",
                                                     "forward", "back", "left",   "right", "doll", "hint"};

// Keys with a fixed meaning elsewhere: the menus' confirm and back keys, the developer overlay and full
// screen, the secondary character's key, and the arrows, which always walk beside the bound keys.
const std::set<std::string, std::less<>> kReservedKeys = {"escape", "ac back", "return", "keypad enter", "f3",
                                                          "f11",    "k",       "up",     "down",         "left",
                                                          "right"};
// The system's own button (it opens the desktop's overlay on most pads).
const std::set<std::string, std::less<>> kReservedPads = {"guide"};

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char may hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string keyStoreKey(Action a) { return std::string("controls_key_") + kNames[static_cast<int>(a)]; }
std::string padStoreKey(Action a) { return std::string("controls_pad_") + kNames[static_cast<int>(a)]; }
constexpr const char* kLookStoreKey = "controls_pad_look";

Action actionAt(int i) { return static_cast<Action>(i); }

}  // namespace

const char* KRV_ControlBindings::ActionName(Action action) {
  const int i = static_cast<int>(action);
  return i >= 0 && i < kControlActionCount ? kNames[i] : "";
}

// The match is exact and case-sensitive: "act" is found, "Act" is not.
std::optional<Action> KRV_ControlBindings::ActionByName(std::string_view name) {
  for (int i = 0; i < kControlActionCount; ++i) {
    if (name == kNames[i]) return actionAt(i);
  }
  return std::nullopt;
}

// An empty button means that the action has none. The keys must differ from each other, and so
// must the non-empty buttons, since ensureLoaded checks stored values together with the defaults
// of actions that have nothing stored.
KRV_ControlBindings::Binding KRV_ControlBindings::Default(Action action) {
  switch (action) {
    case Action::Act: return {"e", "a"};
    case Action::Drop: return {"q", "y"};
    case Action::Crouch: return {"c", "b"};
    case Action::Hide: return {"h", "x"};
    case Action::Shoot: return {"f", "righttrigger"};
    case Action::Pause: return {"escape", "start"};
    case Action::Forward: return {"w", ""};
    case Action::Back: return {"s", ""};
    case Action::Left: return {"a", ""};
    case Action::Right: return {"d", ""};
    // F1 is where desktop players look for help; R is the shotgun's.
    case Action::Doll: return {"t", "leftshoulder"};
    case Action::Hint: return {"f1", "back"};
  }
  return {};
}

bool KRV_ControlBindings::PadFixed(Action action) {
  return action == Action::Forward || action == Action::Back || action == Action::Left || action == Action::Right;
}

std::string KRV_ControlBindings::KeyLabel(std::string_view key) {
  const std::string k = lower(key);
  if (k == "escape" || k == "ac back") return "Esc";
  // As printed on the keys: "E", "Space", "Left Shift", "Keypad 4".
  std::string out = k;
  // True at the beginning and after each space, so "left shift" becomes "Left Shift".
  bool start = true;
  for (char& c : out) {
    if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    start = c == ' ';
  }
  return out;
}

std::string KRV_ControlBindings::PadLabel(std::string_view button) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"a", "A"},          {"b", "B"},          {"x", "X"},          {"y", "Y"},
      {"back", "Back"},    {"guide", "Guide"},  {"start", "Start"},  {"leftstick", "L3"},
      {"rightstick", "R3"}, {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"lefttrigger", "LT"},
      {"righttrigger", "RT"}, {"dpup", "D\u2191"}, {"dpdown", "D\u2193"}, {"dpleft", "D\u2190"},
      {"dpright", "D\u2192"}, {"misc1", "M1"},   {"paddle1", "P1"},   {"paddle2", "P2"},
      {"paddle3", "P3"},   {"paddle4", "P4"},   {"touchpad", "Pad"}};
  const std::string b = lower(button);
  for (const auto& [name, label] : kLabels) {
    if (b == name) return label;
  }
  // A button without a label is shown by its own name in lower case.
  return b;
}

void KRV_ControlBindings::ensureLoaded() {
  if (loaded_) return;
  // Set before the work is done, because applyWalkKeys below calls binding, which calls back into
  // this method and would otherwise recurse without end.
  loaded_ = true;
  // The defaults stand as they are when there is no application to load from, or when a stored
  // column is refused.
  for (int i = 0; i < kControlActionCount; ++i) bindings_[static_cast<std::size_t>(i)] = Default(actionAt(i));
  auto* application = world_.findService<engine::Application>();
  if (application) {
    const engine::KeyValueStore& store = application->store();
    // Each column is taken whole or not at all: a hand-edited store with two actions on one key
    // would otherwise leave one of them unreachable.
    std::array<Binding, kControlActionCount> stored = bindings_;
    bool keysOk = true, padsOk = true;
    std::set<std::string> keys, pads;
    for (int i = 0; i < kControlActionCount; ++i) {
      const Action a = actionAt(i);
      Binding& b = stored[static_cast<std::size_t>(i)];
      if (!KeyFixed(a) && store.hasKey(keyStoreKey(a))) {
        b.key = lower(store.getString(keyStoreKey(a)));
        keysOk = keysOk && engine::Input::IsKnownKeyName(b.key) && !kReservedKeys.count(b.key);
      }
      if (!PadFixed(a) && store.hasKey(padStoreKey(a))) {
        b.pad = lower(store.getString(padStoreKey(a)));
        padsOk = padsOk && engine::Input::IsGamepadButtonName(b.pad) && !kReservedPads.count(b.pad);
      }
      // The insert fails on a name already seen. Actions with nothing stored take part with their
      // default: if only "q" for Act is stored, it clashes with Drop's default "q" and the whole
      // key column is refused.
      keysOk = keysOk && keys.insert(b.key).second;
      // The walking directions all have an empty button, which would otherwise count as a clash.
      if (!b.pad.empty()) padsOk = padsOk && pads.insert(b.pad).second;
    }
    // Keys and buttons are judged apart, so a bad key column does not cost the player a good
    // controller column.
    for (int i = 0; i < kControlActionCount; ++i) {
      if (keysOk) bindings_[static_cast<std::size_t>(i)].key = stored[static_cast<std::size_t>(i)].key;
      if (padsOk) bindings_[static_cast<std::size_t>(i)].pad = stored[static_cast<std::size_t>(i)].pad;
    }
    if (!keysOk) world_.log().warning("the stored key bindings clash or name unknown keys; using the default keys");
    if (!padsOk) world_.log().warning("the stored controller bindings clash or name unknown buttons; using the defaults");
    lookSpeed_ = store.getFloatInRange(kLookStoreKey, kMinLookSpeed, kMaxLookSpeed, kDefaultLookSpeed);
  }
  applyWalkKeys();
}

// Gives a reference into the live table, so a later bind or reset shows through it. The action is
// used as an index without a range check and must be one of the enumerators.
const KRV_ControlBindings::Binding& KRV_ControlBindings::binding(Action action) {
  ensureLoaded();
  return bindings_[static_cast<std::size_t>(action)];
}

// Expects a loaded table and a lower-case name. The name must not be empty for a pad, or the first
// walking direction would match.
std::optional<Action> KRV_ControlBindings::holder(std::string_view name, bool pad) const {
  for (int i = 0; i < kControlActionCount; ++i) {
    const Binding& b = bindings_[static_cast<std::size_t>(i)];
    if ((pad ? b.pad : b.key) == name) return actionAt(i);
  }
  return std::nullopt;
}

// The checks run from the action to the name to the table, and nothing changes unless all pass.
// With the defaults, binding Act to "Q" is lowered to "q", found on Drop and returned as a
// Conflict naming Drop; binding it to "E" returns Unchanged. A held key is never taken over, so
// swapping two actions needs a spare key in between.
KRV_ControlBindings::Outcome KRV_ControlBindings::bind(Action action, std::string_view name, bool pad) {
  ensureLoaded();
  const std::string n = lower(name);
  if (pad ? PadFixed(action) : KeyFixed(action)) return {Result::Fixed, std::nullopt};
  if (!(pad ? engine::Input::IsGamepadButtonName(n) : engine::Input::IsKnownKeyName(n))) return {Result::Unknown, std::nullopt};
  // Comes before the search for a holder, so "escape" is answered with Reserved and not as a
  // conflict with Pause.
  if ((pad ? kReservedPads : kReservedKeys).count(n)) return {Result::Reserved, std::nullopt};
  if (const auto h = holder(n, pad)) return {*h == action ? Result::Unchanged : Result::Conflict, h};
  Binding& b = bindings_[static_cast<std::size_t>(action)];
  (pad ? b.pad : b.key) = n;
  // Without an application the binding still takes effect, but lasts only as long as this object.
  if (auto* application = world_.findService<engine::Application>()) {
    application->store().setString(pad ? padStoreKey(action) : keyStoreKey(action), n);
  }
  if (!pad) applyWalkKeys();
  changed();
  return {Result::Bound, std::nullopt};
}

KRV_ControlBindings::Outcome KRV_ControlBindings::BindKey(Action action, std::string_view key) { return bind(action, key, false); }

KRV_ControlBindings::Outcome KRV_ControlBindings::BindPad(Action action, std::string_view button) { return bind(action, button, true); }

void KRV_ControlBindings::ResetToDefaults() {
  ensureLoaded();
  for (int i = 0; i < kControlActionCount; ++i) bindings_[static_cast<std::size_t>(i)] = Default(actionAt(i));
  lookSpeed_ = kDefaultLookSpeed;
  if (auto* application = world_.findService<engine::Application>()) {
    engine::KeyValueStore& store = application->store();
    for (int i = 0; i < kControlActionCount; ++i) {
      // Entries are deleted, not overwritten with the default values, so a later load takes
      // whatever Default then returns.
      store.deleteKey(keyStoreKey(actionAt(i)));
      store.deleteKey(padStoreKey(actionAt(i)));
    }
    store.deleteKey(kLookStoreKey);
  }
  applyWalkKeys();
  changed();
}

bool KRV_ControlBindings::Pressed(Action action) {
  const Binding& b = binding(action);
  const auto& input = world_.service<engine::Input>();
  // The button is asked for only when the action has one; the key needs no such check, as each
  // action has a default key.
  return input.GetKeyDown(b.key) || (!b.pad.empty() && input.GetGamepadButtonDown(b.pad));
}

bool KRV_ControlBindings::Released(Action action) {
  const Binding& b = binding(action);
  const auto& input = world_.service<engine::Input>();
  // Key and button are looked at independently, so either one going up counts, even while the
  // other stays down.
  return input.GetKeyUp(b.key) || (!b.pad.empty() && input.GetGamepadButtonUp(b.pad));
}

float KRV_ControlBindings::padLookSpeed() {
  ensureLoaded();
  return lookSpeed_;
}

void KRV_ControlBindings::SetPadLookSpeed(float degreesPerSecond) {
  // Loads first, or a later first load would replace the new speed with the stored one.
  ensureLoaded();
  // NaN would pass through std::clamp unchanged and end up in the store. Infinity is ignored too,
  // not clamped to the limit.
  if (!std::isfinite(degreesPerSecond)) return;
  lookSpeed_ = std::clamp(degreesPerSecond, kMinLookSpeed, kMaxLookSpeed);
  if (auto* application = world_.findService<engine::Application>()) application->store().setFloat(kLookStoreKey, lookSpeed_);
  changed();
}

// Hands the walking keys to the input axes, Right and Forward in the first list, Left and Back in
// the second; with the defaults, "d" and "right" stand against "a" and "left". It must run after
// each change to the keys, as the axes hold names given here and do not look at the table.
void KRV_ControlBindings::applyWalkKeys() {
  auto& input = world_.service<engine::Input>();
  input.setAxisKeys("Horizontal", {binding(Action::Right).key, "right"}, {binding(Action::Left).key, "left"});
  input.setAxisKeys("Vertical", {binding(Action::Forward).key, "up"}, {binding(Action::Back).key, "down"});
}

// Loading, and a bind that is refused or changes nothing, leave the revision alone. Setting the
// look speed raises it even when the value stays the same.
void KRV_ControlBindings::changed() { ++revision_; }

}  // namespace game
