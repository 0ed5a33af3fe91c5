/*
 * Runs an automation script against a live game, one JSON object per line. load() checks the whole
 * text and fills commands_; update() then works through it, using begin() for a command's first
 * step and resume() for the later ones, until finish() reports the outcome as a "script" event.
 * index_, started_ and the pending fields carry a command from one update() to the next, so one
 * command is in progress at a time. A listener on the world's event stream sets matched_ for
 * wait_until. Load before updating: begin() and resume() rely on the checks made there.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/EventStream.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/MathTypes.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace app {

using nlohmann::json;

namespace {

// An event matches when its fields include every field of the pattern.
bool includes(const json& fields, const json& pattern) {
  // Nested objects match by inclusion, arrays and other values as a whole. The pattern {"shown":
  // true} matches {"event": "active", "object": "A", "shown": true}, but [1] does not match [1,
  // 2]. An empty pattern would match anything, so checkCommand() refuses one at the top level.
  if (!pattern.is_object()) return fields == pattern;
  if (!fields.is_object()) return false;
  for (auto it = pattern.begin(); it != pattern.end(); ++it) {
    auto f = fields.find(it.key());
    if (f == fields.end()) return false;
    if (it.value().is_object()) {
      if (!includes(*f, it.value())) return false;
    } else if (it.value().is_number() && f->is_number()) {
      // Compared as doubles, so a script may write 1 where the event holds 1.0.
      if (it.value().get<double>() != f->get<double>()) return false;
    } else if (*f != it.value()) {
      return false;
    }
  }
  return true;
}

// Script seconds are game seconds, which stand still while the game is
// paused (time scale 0); a timed command with "unscaled": true counts the
// run's own seconds instead, so a script can pause, wait and resume.
double clockFor(const engine::World& world, const json& c) {
  // begin() sets a time limit on this clock and resume() compares against it, so both must go
  // through this function for the same command. get<bool>() throws on another type; checkCommand()
  // has ruled that out.
  const auto unscaled = c.find("unscaled");
  return unscaled != c.end() && unscaled->get<bool>() ? world.time().unscaledTime() : world.time().time();
}

// A new command needs its name here, or checkCommand() rejects it, then a branch in checkCommand()
// and begin(), and one in resume() if begin() can return Running for it. This order also decides
// which two names the "more than one command" message shows.
const char* const kCommands[] = {"wait",  "wait_until", "key",     "key_down", "key_up", "hold",
                                 "mouse", "tap",        "drag",    "look_at",  "walk_to", "teleport",
                                 "call",  "set",        "inspect", "watch",    "screenshot", "quit", "type",
                                 "pad",   "pad_axis", "tap_control"};

// The game works in floats: a number that a float cannot hold (1e39) would
// arrive as infinity and poison the player or the view for good.
bool isGameNumber(const json& v) { return v.is_number() && engine::math::fitsFloat(v.get<double>()); }

// Zero is allowed: a wait of 0 still ends in the next update(), since begin() returns Running for
// it.
bool isDuration(const json& v) { return isGameNumber(v) && v.get<double>() >= 0.0; }

// Size 2 is a screen point or movement, size 3 a point in the world. The length must match
// exactly.
bool isVector(const json& v, std::size_t size) {
  return v.is_array() && v.size() == size && std::all_of(v.begin(), v.end(), isGameNumber);
}

// One frame's pointer movement, in pixels: far beyond any screen, yet small
// enough that the look's sensitivity cannot turn it into infinity.
constexpr double kMaxPointerDelta = 1e5;

bool isPointerDelta(const json& v) {
  // isVector() comes first because get<double>() throws on an element that is not a number.
  return isVector(v, 2) && std::all_of(v.begin(), v.end(), [](const json& d) {
           return std::fabs(d.get<double>()) <= kMaxPointerDelta;
         });
}

// Empty text is refused because it can name no key, object or file. "type" does not use this check
// and so accepts an empty string.
bool isText(const json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }

// Why a command object cannot run, or empty when it can: one known command,
// only the options it takes, and every value of the kind it needs. Checked for
// the whole script before the first frame, so that no command reads a key
// that is not there and a bad script fails as bad input, not halfway through.
std::string checkCommand(const json& c) {
  // The name is searched for among the known ones instead of taking the first key, since the
  // object also holds the options and their order says nothing about which is the command.
  std::vector<std::string> names;
  for (const char* name : kCommands) {
    if (c.contains(name)) names.emplace_back(name);
  }
  if (names.empty()) return "has no known command";
  if (names.size() > 1) return "holds more than one command (" + names[0] + ", " + names[1] + "); write one per line";
  const std::string& name = names[0];
  const json& v = c[name];

  // Options that stand beside the command's own key. A command missing here takes none, so {"tap":
  // "A", "seconds": 1} is refused. "set" and "inspect" keep their parameters inside their value
  // and check them further down.
  static const std::map<std::string, std::vector<std::string>> kOptions = {
      {"wait", {"unscaled"}},
      {"wait_until", {"timeout", "unscaled"}},
      {"hold", {"seconds", "unscaled"}},
      {"drag", {"by", "seconds", "unscaled"}},
      {"pad", {"seconds", "unscaled"}},
      {"walk_to", {"timeout"}},
      {"call", {"component", "object", "args"}},
      {"pad_axis", {"value"}}};
  const auto options = kOptions.find(name);
  // An unknown key is an error and not ignored, so a misspelt option cannot quietly leave the
  // default in force.
  for (auto it = c.begin(); it != c.end(); ++it) {
    if (it.key() == name) continue;
    if (options == kOptions.end() ||
        std::find(options->second.begin(), options->second.end(), it.key()) == options->second.end()) {
      return "\"" + name + "\" takes no option \"" + it.key() + "\"";
    }
  }
  // Gives an empty string when the option is absent or well formed, otherwise the message to
  // return. A required option needs its own contains() test, as "by" and "value" have.
  auto optional = [&](const char* key, bool (*ok)(const json&), const char* what) -> std::string {
    if (!c.contains(key) || ok(c[key])) return "";
    return "\"" + std::string(key) + "\" of \"" + name + "\" must be " + what;
  };
  auto point = [](const json& t) { return isText(t) || isVector(t, 3); };
  if (c.contains("unscaled") && !c["unscaled"].is_boolean()) {
    return "\"unscaled\" of \"" + name + "\" must be true or false";
  }

  if (name == "wait") return isDuration(v) ? "" : "\"wait\" needs a number of seconds, 0 or more";
  if (name == "wait_until") {
    if (!v.is_object() || v.empty()) return "\"wait_until\" needs an object of event fields";
    return optional("timeout", isDuration, "a number of seconds, 0 or more");
  }
  if (name == "key" || name == "key_down" || name == "key_up" || name == "hold") {
    if (!isText(v)) return "\"" + name + "\" needs a key name";
    return optional("seconds", isDuration, "a number of seconds, 0 or more");
  }
  if (name == "mouse") return isPointerDelta(v) ? "" : "\"mouse\" needs [dx, dy], two numbers of at most 100000";
  if (name == "pad") {
    if (!isText(v) || !engine::Input::IsGamepadButtonName(v.get<std::string>())) {
      return "\"pad\" needs a controller button name (a, b, x, y, start, leftshoulder, righttrigger, ...)";
    }
    return optional("seconds", isDuration, "a number of seconds, 0 or more");
  }
  if (name == "pad_axis") {
    if (!isText(v) || !engine::Input::IsGamepadAxisName(v.get<std::string>())) {
      return "\"pad_axis\" needs a controller axis name (leftx, lefty, rightx, righty, lefttrigger, righttrigger)";
    }
    if (!c.contains("value") || !isGameNumber(c["value"]) || std::fabs(c["value"].get<double>()) > 1.0) {
      return "\"pad_axis\" needs \"value\": a number from -1 to 1";
    }
    return "";
  }
  // Only the screen point form ends here; a tap given as text goes on to the shared object path
  // check below.
  if (name == "tap" && isVector(v, 2)) return "";  // a screen point [x, y] in pixels
  if (name == "tap_control") {
    // 1 is excluded because begin() multiplies this by the number of controls to get an index:
    // with 3 controls, 1 would give 3, one past the last.
    return isGameNumber(v) && v.get<double>() >= 0.0 && v.get<double>() < 1.0
               ? ""
               : "\"tap_control\" needs a number from 0 up to (not including) 1 that picks the control";
  }
  if (name == "type") return v.is_string() ? "" : "\"type\" needs the text to type";
  if (name == "tap" || name == "watch" || name == "screenshot") {
    return isText(v) ? "" : "\"" + name + "\" needs " + (name == "screenshot" ? "a file name" : "an object path");
  }
  if (name == "drag") {
    if (!isText(v) && !isVector(v, 2)) return "\"drag\" needs an object path or a screen point [x, y]";
    if (!c.contains("by") || !isPointerDelta(c["by"])) {
      return "\"drag\" needs \"by\": [dx, dy], two numbers of at most 100000";
    }
    return optional("seconds", isDuration, "a number of seconds, 0 or more");
  }
  if (name == "look_at" || name == "walk_to" || name == "teleport") {
    if (!point(v)) return "\"" + name + "\" needs an object path or a point [x, y, z] of numbers a float can hold";
    return optional("timeout", isDuration, "a number of seconds, 0 or more");
  }
  if (name == "call") {
    if (!isText(v)) return "\"call\" needs an operation name";
    if (std::string e = optional("component", isText, "a component type"); !e.empty()) return e;
    if (std::string e = optional("object", isText, "an object path"); !e.empty()) return e;
    return optional("args", [](const json& a) { return a.is_array(); }, "a list");
  }
  if (name == "set") {
    if (!v.is_object()) return "\"set\" needs {\"object\", \"component\", \"field\", \"value\"}";
    // "object" and "field" are read with at() in begin(), which throws on a missing key, so both
    // are required. "component" may be left out and then reaches the host as an empty string.
    for (const char* key : {"object", "field"}) {
      if (!v.contains(key) || !isText(v[key])) return "\"set\" needs \"" + std::string(key) + "\" as text";
    }
    if (v.contains("component") && !isText(v["component"])) return "\"component\" of \"set\" must be a component type";
    if (!v.contains("value")) return "\"set\" needs a \"value\"";
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() != "object" && it.key() != "component" && it.key() != "field" && it.key() != "value") {
        return "\"set\" takes no \"" + it.key() + "\"";
      }
    }
    return "";
  }
  if (name == "inspect") {
    if (isText(v)) return "";
    if (!v.is_object() || !v.contains("object") || !isText(v["object"])) {
      return "\"inspect\" needs an object path or {\"object\", \"component\"}";
    }
    if (v.contains("component") && !isText(v["component"])) return "\"component\" of \"inspect\" must be a component type";
    return "";
  }
  if (name == "quit") {
    // Codes above 125 mean "killed by a signal" or "could not run" to a shell.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 125) {
      return "\"quit\" needs an exit code from 0 to 125";
    }
    return "";
  }
  return "has no known command";
}

}  // namespace

// The listener holds a pointer to this runner, so the runner must stay at its address while
// registered, and the world must outlive it: the destructor still asks the world for the stream.
ScriptRunner::ScriptRunner(ScriptHost& host) : host_(host) {
  listenerId_ = host_.world().service<engine::EventStream>().addListener(
      [this](const std::string& name, const engine::EventStream::Fields& fields) {
        // Events count only while the current command is under way. One emitted before its
        // wait_until has begun is not remembered, so the script must start waiting before the
        // event comes. After the first match nothing more needs comparing.
        if (!started_ || finished() || matched_) return;
        const json& c = commands_[index_];
        if (!c.contains("wait_until")) return;
        // Through text: the event's fields are ordered, the pattern is not.
        // Replacing bad bytes keeps a broken text from throwing in here.
        json event = json::parse(fields.dump(-1, ' ', false, json::error_handler_t::replace));
        // The event's name becomes an ordinary field, so a pattern can select on it with "event".
        // It replaces a field of that name in the event itself.
        event["event"] = name;
        if (includes(event, c["wait_until"])) matched_ = true;
      });
}

ScriptRunner::~ScriptRunner() {
  // findService() may give null, in which case there is no listener left to remove.
  if (auto* s = host_.world().findService<engine::EventStream>()) s->removeListener(listenerId_);
}

// Unambiguous for a loaded command, because checkCommand() lets through objects with exactly one
// known name.
std::string ScriptRunner::commandName(const json& command) {
  for (const char* name : kCommands) {
    if (command.contains(name)) return name;
  }
  return "";
}

// Looks at the whole loaded script, not just what is still to run, so the answer is meaningful
// only after load().
bool ScriptRunner::takesScreenshots() const {
  return std::any_of(commands_.begin(), commands_.end(), [](const json& c) { return c.contains("screenshot"); });
}

// Stops at the first bad line and leaves the commands before it in commands_, so the script is
// usable only when this returns true. A further call appends to what is there.
bool ScriptRunner::load(std::istream& in, std::string& error) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    json command = json::parse(line, nullptr, false);
    if (command.is_discarded() || !command.is_object()) {
      error = "script line " + std::to_string(number) + " is not a JSON object";
      return false;
    }
    // The limit also bounds the recursion of includes(), which goes as deep as the wait_until
    // pattern.
    if (engine::nestedDeeperThan(command)) {
      error = "script line " + std::to_string(number) + " is nested deeper than " +
              std::to_string(engine::kMaxJsonDepth) + " levels";
      return false;
    }
    if (std::string why = checkCommand(command); !why.empty()) {
      error = "script line " + std::to_string(number) + " " + why + ": " + line;
      return false;
    }
    commands_.push_back(std::move(command));
  }
  // getline() also ends the loop at a normal end of input; bad() singles out a real read error,
  // which would otherwise pass for a shorter script.
  if (in.bad()) {
    error = "the script cannot be read to its end";
    return false;
  }
  return true;
}

// Gives null when nothing has that path. Callers look the object up anew and do not keep the
// pointer across updates, as the game may destroy the object in between.
engine::GameObject* ScriptRunner::findObject(const std::string& path) const {
  return host_.world().Find(path, true);
}

// An object's position is read at the moment of the call. The result is a fixed point that does
// not follow the object afterwards.
bool ScriptRunner::targetPoint(const json& target, engine::Vec3& out, std::string& reason) const {
  if (target.is_array() && target.size() == 3) {
    out = {target.at(0).get<float>(), target.at(1).get<float>(), target.at(2).get<float>()};
    return true;
  }
  if (target.is_string()) {
    if (auto* o = findObject(target.get<std::string>())) {
      out = o->transform().position();
      return true;
    }
    reason = "no object '" + target.get<std::string>() + "'";
    return false;
  }
  reason = "expected an object path or a point [x, y, z]";
  return false;
}

// Emits the event before index_ moves, so that it names the command that just ended. A failure
// ends the whole script: index_ jumps past the last command, walking stops and the run is asked to
// quit with 3, the value of GameHost::kExitScriptFailed.
void ScriptRunner::finish(Step status, const std::string& reason) {
  engine::EventStream::Fields f = engine::EventStream::Fields::object();
  f["index"] = index_;
  f["command"] = commandName(commands_[index_]);
  f["status"] = status == Step::Failed ? "failed" : "done";
  if (status == Step::Failed) f["reason"] = reason;
  host_.world().service<engine::EventStream>().emit("script", f);
  if (status == Step::Failed) {
    failed_ = true;
    reason_ = reason;
    index_ = commands_.size();
    host_.stopWalking();
    host_.requestQuit(3);
    return;
  }
  ++index_;
  started_ = false;
}

// Reports changes only: the stored flag is what was last emitted for that path. A missing object
// counts as not shown, so destroying a watched object emits false, and one created later under the
// same path is picked up again.
void ScriptRunner::watchActives() {
  for (auto& [path, shown] : watched_) {
    engine::GameObject* o = findObject(path);
    const bool now = o && o->activeInHierarchy();
    if (now != shown) {
      shown = now;
      engine::EventStream::Fields f = engine::EventStream::Fields::object();
      f["object"] = path;
      f["shown"] = now;
      host_.world().service<engine::EventStream>().emit("active", f);
    }
  }
}

void ScriptRunner::update() {
  watchActives();
  // Commands that finish at once let the next one start in the same frame.
  for (int guard = 0; guard < 1000 && !finished(); ++guard) {
    const json& c = commands_[index_];
    Step s;
    try {
      // started_ is set before begin() runs, and matched_ is cleared so that a match from an
      // earlier wait_until cannot end this one.
      if (!started_) {
        started_ = true;
        matched_ = false;
        s = begin(c);
      } else {
        s = resume(c);
      }
    } catch (const std::exception& e) {
      // An exception from the JSON access or from the host fails this command like any other
      // error, instead of escaping into the frame loop.
      s = Step::Failed;
      reason_ = std::string("malformed command: ") + e.what();
    }
    // Leaves the command for the next update(), so the game gets to step between a press in
    // begin() and its release in resume().
    if (s == Step::Running) return;
    finish(s, reason_);
    reason_.clear();
    if (failed_) return;
  }
}

ScriptRunner::Step ScriptRunner::begin(const json& c) {
  engine::World& world = host_.world();
  const double now = clockFor(world, c);
  const std::string name = commandName(c);
  if (name == "wait") {
    waitUntil_ = now + c.at("wait").get<double>();
    return Step::Running;
  }
  if (name == "wait_until") {
    // 10 seconds unless the script sets a timeout.
    deadline_ = now + c.value("timeout", 10.0);
    return Step::Running;
  }
  if (name == "key" || name == "key_down" || name == "key_up" || name == "hold") {
    const std::string key = c.at(name).get<std::string>();
    // Key names are known to the host, so load() can check only that there is some text; a wrong
    // name shows up here, when its turn comes.
    if (!host_.isKnownKey(key)) {
      reason_ = "unknown key '" + key + "'";
      return Step::Failed;
    }
    if (name == "key_up") {
      host_.setKey(key, false);
      return Step::Done;
    }
    host_.setKey(key, true);
    if (name == "key_down") return Step::Done;
    pendingKeyUp_ = key;
    // A "key" is due for release at once, which means in the next update(). A "hold" of 0.5 begun
    // at 2.0 is released once the clock reaches 2.5.
    waitUntil_ = name == "hold" ? now + c.value("seconds", 0.0) : now;
    return Step::Running;
  }
  if (name == "pad" || name == "pad_axis") {
    // A controller the script plugs in: the game sees what it would see from SDL.
    auto& input = world.service<engine::Input>();
    // Only when there is none, so the count of controllers already present stays as it is.
    if (input.gamepadCount() == 0) input.setGamepadCount(1);
    if (name == "pad_axis") {
      // Done at once with no release to follow: the runner does not bring the axis back to 0, so
      // the script sends a value of 0 for that.
      input.injectGamepadAxis(c.at(name).get<std::string>(), c.at("value").get<float>());
      return Step::Done;
    }
    pendingPadUp_ = c.at(name).get<std::string>();
    input.injectGamepadButton(pendingPadUp_, true);
    waitUntil_ = now + c.value("seconds", 0.0);
    return Step::Running;
  }
  if (name == "type") {
    // As typed on a keyboard: the focused text field takes it in the next frame.
    world.service<engine::Input>().injectText(c.at("type").get<std::string>());
    return Step::Done;
  }
  if (name == "mouse") {
    host_.addMouseDelta(c.at("mouse").at(0).get<float>(), c.at("mouse").at(1).get<float>());
    return Step::Done;
  }
  if (name == "tap_control") {
    // A monkey's tap on whatever can be pressed now; the script's number picks
    // which, so the same script taps the same control.
    const std::vector<engine::Vec2> points = host_.visibleControlPoints();
    // Having nothing to press is no failure; the script simply moves on.
    if (points.empty()) return Step::Done;
    // Scales the script's number to an index, rounding down: 0.5 with 3 controls gives 1.5, so the
    // second one. The clamp below guards against rounding up to the size itself.
    const auto at = static_cast<std::size_t>(c.at(name).get<double>() * static_cast<double>(points.size()));
    dragFrom_ = points[std::min(at, points.size() - 1)];
    host_.pointer(0, PointerPhase::Down, dragFrom_);
    return Step::Running;
  }
  if (name == "tap" || name == "drag") {
    const json& from = c.at(name);
    if (from.is_array()) {  // a screen point in pixels
      dragFrom_ = {from.at(0).get<float>(), from.at(1).get<float>()};
    } else {
      const std::string path = from.get<std::string>();
      engine::GameObject* o = findObject(path);
      if (!o) {
        reason_ = "no object '" + path + "'";
        return Step::Failed;
      }
      auto point = host_.screenPointOf(*o);
      if (!point) {
        reason_ = "'" + path + "' has no screen rectangle";
        return Step::Failed;
      }
      dragFrom_ = *point;
    }
    // A tap and a drag both start with this press and part ways in resume(), in a later update().
    host_.pointer(0, PointerPhase::Down, dragFrom_);
    if (name == "drag") {
      dragBy_ = {c.at("by").at(0).get<float>(), c.at("by").at(1).get<float>()};
      dragSeconds_ = c.value("seconds", 0.5);
      dragStart_ = now;
    } else {
      dragBy_ = {0, 0};
      dragSeconds_ = 0;
      dragStart_ = now;
    }
    framesLeft_ = 1;
    return Step::Running;
  }
  if (name == "look_at") {
    engine::Vec3 p;
    if (!targetPoint(c.at("look_at"), p, reason_)) return Step::Failed;
    return host_.lookAt(p, reason_) ? Step::Done : Step::Failed;
  }
  if (name == "walk_to") {
    // The target is settled here once. If it is an object that moves, the walk still goes to where
    // it stood at the start.
    if (!targetPoint(c.at("walk_to"), walkTarget_, reason_)) return Step::Failed;
    deadline_ = now + c.value("timeout", 30.0);
    // Steers already in this frame instead of losing one. This is the one command whose first step
    // runs through resume().
    return resume(c);
  }
  if (name == "teleport") {
    engine::Vec3 p;
    if (!targetPoint(c.at("teleport"), p, reason_)) return Step::Failed;
    return host_.teleportPlayer(p, reason_) ? Step::Done : Step::Failed;
  }
  if (name == "call") {
    // Stays null when the script names no object, and the host gets it that way. A named object
    // that is not found is an error instead.
    engine::GameObject* o = nullptr;
    if (c.contains("object")) {
      o = findObject(c.at("object").get<std::string>());
      if (!o) {
        reason_ = "no object '" + c.at("object").get<std::string>() + "'";
        return Step::Failed;
      }
    }
    return host_.call(o, c.value("component", ""), c.at("call").get<std::string>(), c.value("args", json::array()),
                      reason_)
               ? Step::Done
               : Step::Failed;
  }
  if (name == "set") {
    const json& s = c.at("set");
    engine::GameObject* o = findObject(s.at("object").get<std::string>());
    if (!o) {
      reason_ = "no object '" + s.at("object").get<std::string>() + "'";
      return Step::Failed;
    }
    return host_.set(*o, s.value("component", ""), s.at("field").get<std::string>(), s.at("value"), reason_)
               ? Step::Done
               : Step::Failed;
  }
  if (name == "inspect") {
    const json& s = c.at("inspect");
    const std::string path = s.is_string() ? s.get<std::string>() : s.at("object").get<std::string>();
    const std::string component = s.is_object() ? s.value("component", "") : "";
    engine::GameObject* o = findObject(path);
    if (!o) {
      reason_ = "no object '" + path + "'";
      return Step::Failed;
    }
    engine::EventStream::Fields components = engine::EventStream::Fields::object();
    // Asked first, so a failed inspection emits no half-filled "inspect" event.
    if (!host_.inspect(*o, component, components, reason_)) return Step::Failed;
    engine::EventStream::Fields f = engine::EventStream::Fields::object();
    const engine::Vec3 p = o->transform().position();
    f["object"] = o->path();
    f["position"] = {p.x, p.y, p.z};
    f["active"] = o->activeInHierarchy();
    f["components"] = components;
    world.service<engine::EventStream>().emit("inspect", f);
    return Step::Done;
  }
  if (name == "watch") {
    const std::string path = c.at("watch").get<std::string>();
    engine::GameObject* o = findObject(path);
    // Emits the present state straight away, giving the script a starting value; watchActives()
    // then reports the changes. Watching the same path again just refreshes its entry and emits
    // once more.
    watched_[path] = o && o->activeInHierarchy();
    engine::EventStream::Fields f = engine::EventStream::Fields::object();
    f["object"] = path;
    f["shown"] = watched_[path];
    world.service<engine::EventStream>().emit("active", f);
    return Step::Done;
  }
  if (name == "screenshot") {
    return host_.screenshot(c.at("screenshot").get<std::string>(), reason_) ? Step::Done : Step::Failed;
  }
  if (name == "quit") {
    host_.requestQuit(c.at("quit").get<int>());
    return Step::Done;
  }
  reason_ = "unknown command";
  return Step::Failed;
}

ScriptRunner::Step ScriptRunner::resume(const json& c) {
  const double now = clockFor(host_.world(), c);
  const std::string name = commandName(c);
  // The small tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to
  // 0.9999999999999999 in doubles, and a wait of 1 should not cost another frame for that.
  if (name == "wait") return now + 1e-9 >= waitUntil_ ? Step::Done : Step::Running;
  if (name == "wait_until") {
    // Tested before the deadline, so an event that came in time counts even if the clock has
    // passed the limit by now.
    if (matched_) return Step::Done;
    if (now > deadline_) {
      reason_ = "timed out waiting for " + c.at("wait_until").dump(-1, ' ', false, json::error_handler_t::replace);
      return Step::Failed;
    }
    return Step::Running;
  }
  if (name == "key" || name == "hold") {
    if (now + 1e-9 < waitUntil_) return Step::Running;
    host_.setKey(pendingKeyUp_, false);
    return Step::Done;
  }
  if (name == "pad") {
    if (now + 1e-9 < waitUntil_) return Step::Running;
    host_.world().service<engine::Input>().injectGamepadButton(pendingPadUp_, false);
    return Step::Done;
  }
  if (name == "tap" || name == "tap_control") {
    // Lifts at the point where the press went down, even if the control has moved since.
    host_.pointer(0, PointerPhase::Up, dragFrom_);
    return Step::Done;
  }
  if (name == "drag") {
    // Share of the drag's time that has passed; a drag of 0 seconds is complete at once and avoids
    // the division. With "by" [100, 0] over 0.5 seconds, 0.25 seconds in gives 0.5 and a point 50
    // pixels along. A late frame at 0.6 gives 1.2, held to 1.
    const double progress = dragSeconds_ > 0 ? (now - dragStart_) / dragSeconds_ : 1.0;
    const float k = static_cast<float>(progress > 1.0 ? 1.0 : progress);
    const engine::Vec2 at = dragFrom_ + dragBy_ * k;
    if (progress < 1.0) {
      host_.pointer(0, PointerPhase::Move, at);
      return Step::Running;
    }
    // Moves to the end point before lifting there, so the full distance is covered even when one
    // long frame skipped the steps between.
    host_.pointer(0, PointerPhase::Move, at);
    host_.pointer(0, PointerPhase::Up, at);
    return Step::Done;
  }
  if (name == "walk_to") {
    // walk_to takes no "unscaled", so this timeout runs on game time and does not advance while
    // the game is paused.
    if (now > deadline_) {
      host_.stopWalking();
      reason_ = "walk did not arrive before the timeout";
      return Step::Failed;
    }
    // Called again in each update while walking, since the host steers for one frame at a time.
    // Both ways of ending stop the walk, so no steering is left over for the next command.
    switch (host_.walkToward(walkTarget_, reason_)) {
      case ScriptHost::WalkStatus::Walking: return Step::Running;
      case ScriptHost::WalkStatus::Arrived: host_.stopWalking(); return Step::Done;
      case ScriptHost::WalkStatus::Failed: host_.stopWalking(); return Step::Failed;
    }
  }
  return Step::Done;
}

}  // namespace app
