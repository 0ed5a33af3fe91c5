#include "app/ScriptRunner.h"

#include <sstream>

#include "engine/core/EventStream.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace app {

using nlohmann::json;

namespace {

// An event matches when its fields include every field of the pattern.
bool includes(const json& fields, const json& pattern) {
  if (!pattern.is_object()) return fields == pattern;
  if (!fields.is_object()) return false;
  for (auto it = pattern.begin(); it != pattern.end(); ++it) {
    auto f = fields.find(it.key());
    if (f == fields.end()) return false;
    if (it.value().is_object()) {
      if (!includes(*f, it.value())) return false;
    } else if (it.value().is_number() && f->is_number()) {
      if (it.value().get<double>() != f->get<double>()) return false;
    } else if (*f != it.value()) {
      return false;
    }
  }
  return true;
}

const char* const kCommands[] = {"wait",  "wait_until", "key",     "key_down", "key_up", "hold",
                                 "mouse", "tap",        "drag",    "look_at",  "walk_to", "teleport",
                                 "call",  "set",        "inspect", "watch",    "screenshot", "quit", "type"};

}  // namespace

ScriptRunner::ScriptRunner(ScriptHost& host) : host_(host) {
  listenerId_ = host_.world().service<engine::EventStream>().addListener(
      [this](const std::string& name, const engine::EventStream::Fields& fields) {
        if (!started_ || finished() || matched_) return;
        const json& c = commands_[index_];
        if (!c.contains("wait_until")) return;
        json event = json::parse(fields.dump());
        event["event"] = name;
        if (includes(event, c["wait_until"])) matched_ = true;
      });
}

ScriptRunner::~ScriptRunner() {
  if (auto* s = host_.world().findService<engine::EventStream>()) s->removeListener(listenerId_);
}

std::string ScriptRunner::commandName(const json& command) {
  for (const char* name : kCommands) {
    if (command.contains(name)) return name;
  }
  return "";
}

bool ScriptRunner::load(std::istream& in, std::string& error) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    json command = json::parse(line, nullptr, false);
    if (command.is_discarded() || !command.is_object()) {
      error = "script line " + std::to_string(number) + " is not a JSON object";
      return false;
    }
    if (commandName(command).empty()) {
      error = "script line " + std::to_string(number) + " has no known command: " + line;
      return false;
    }
    commands_.push_back(std::move(command));
  }
  return true;
}

engine::GameObject* ScriptRunner::findObject(const std::string& path) const {
  return host_.world().Find(path, true);
}

bool ScriptRunner::targetPoint(const json& target, engine::Vec3& out, std::string& reason) const {
  if (target.is_array() && target.size() == 3) {
    out = {target[0].get<float>(), target[1].get<float>(), target[2].get<float>()};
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
      if (!started_) {
        started_ = true;
        matched_ = false;
        s = begin(c);
      } else {
        s = resume(c);
      }
    } catch (const std::exception& e) {
      s = Step::Failed;
      reason_ = std::string("malformed command: ") + e.what();
    }
    if (s == Step::Running) return;
    finish(s, reason_);
    reason_.clear();
    if (failed_) return;
  }
}

ScriptRunner::Step ScriptRunner::begin(const json& c) {
  engine::World& world = host_.world();
  const double now = world.time().time();
  const std::string name = commandName(c);
  if (name == "wait") {
    waitUntil_ = now + c["wait"].get<double>();
    return Step::Running;
  }
  if (name == "wait_until") {
    deadline_ = now + c.value("timeout", 10.0);
    return Step::Running;
  }
  if (name == "key" || name == "key_down" || name == "key_up" || name == "hold") {
    const std::string key = c[name].get<std::string>();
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
    waitUntil_ = name == "hold" ? now + c.value("seconds", 0.0) : now;
    return Step::Running;
  }
  if (name == "type") {
    // As typed on a keyboard: the focused text field takes it in the next frame.
    world.service<engine::Input>().injectText(c["type"].get<std::string>());
    return Step::Done;
  }
  if (name == "mouse") {
    host_.addMouseDelta(c["mouse"][0].get<float>(), c["mouse"][1].get<float>());
    return Step::Done;
  }
  if (name == "tap" || name == "drag") {
    const std::string path = c[name].get<std::string>();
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
    host_.pointer(0, PointerPhase::Down, dragFrom_);
    if (name == "drag") {
      dragBy_ = {c["by"][0].get<float>(), c["by"][1].get<float>()};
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
    if (!targetPoint(c["look_at"], p, reason_)) return Step::Failed;
    return host_.lookAt(p, reason_) ? Step::Done : Step::Failed;
  }
  if (name == "walk_to") {
    if (!targetPoint(c["walk_to"], walkTarget_, reason_)) return Step::Failed;
    deadline_ = now + c.value("timeout", 30.0);
    return resume(c);
  }
  if (name == "teleport") {
    engine::Vec3 p;
    if (!targetPoint(c["teleport"], p, reason_)) return Step::Failed;
    return host_.teleportPlayer(p, reason_) ? Step::Done : Step::Failed;
  }
  if (name == "call") {
    engine::GameObject* o = nullptr;
    if (c.contains("object")) {
      o = findObject(c["object"].get<std::string>());
      if (!o) {
        reason_ = "no object '" + c["object"].get<std::string>() + "'";
        return Step::Failed;
      }
    }
    return host_.call(o, c.value("component", ""), c["call"].get<std::string>(), c.value("args", json::array()),
                      reason_)
               ? Step::Done
               : Step::Failed;
  }
  if (name == "set") {
    const json& s = c["set"];
    engine::GameObject* o = findObject(s["object"].get<std::string>());
    if (!o) {
      reason_ = "no object '" + s["object"].get<std::string>() + "'";
      return Step::Failed;
    }
    return host_.set(*o, s["component"].get<std::string>(), s["field"].get<std::string>(), s["value"], reason_)
               ? Step::Done
               : Step::Failed;
  }
  if (name == "inspect") {
    const json& s = c["inspect"];
    const std::string path = s.is_string() ? s.get<std::string>() : s["object"].get<std::string>();
    const std::string component = s.is_object() ? s.value("component", "") : "";
    engine::GameObject* o = findObject(path);
    if (!o) {
      reason_ = "no object '" + path + "'";
      return Step::Failed;
    }
    engine::EventStream::Fields components = engine::EventStream::Fields::object();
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
    const std::string path = c["watch"].get<std::string>();
    engine::GameObject* o = findObject(path);
    watched_[path] = o && o->activeInHierarchy();
    engine::EventStream::Fields f = engine::EventStream::Fields::object();
    f["object"] = path;
    f["shown"] = watched_[path];
    world.service<engine::EventStream>().emit("active", f);
    return Step::Done;
  }
  if (name == "screenshot") {
    return host_.screenshot(c["screenshot"].get<std::string>(), reason_) ? Step::Done : Step::Failed;
  }
  if (name == "quit") {
    host_.requestQuit(c["quit"].is_number_integer() ? c["quit"].get<int>() : 0);
    return Step::Done;
  }
  reason_ = "unknown command";
  return Step::Failed;
}

ScriptRunner::Step ScriptRunner::resume(const json& c) {
  const double now = host_.world().time().time();
  const std::string name = commandName(c);
  if (name == "wait") return now + 1e-9 >= waitUntil_ ? Step::Done : Step::Running;
  if (name == "wait_until") {
    if (matched_) return Step::Done;
    if (now > deadline_) {
      reason_ = "timed out waiting for " + c["wait_until"].dump();
      return Step::Failed;
    }
    return Step::Running;
  }
  if (name == "key" || name == "hold") {
    if (now + 1e-9 < waitUntil_) return Step::Running;
    host_.setKey(pendingKeyUp_, false);
    return Step::Done;
  }
  if (name == "tap") {
    host_.pointer(0, PointerPhase::Up, dragFrom_);
    return Step::Done;
  }
  if (name == "drag") {
    const double progress = dragSeconds_ > 0 ? (now - dragStart_) / dragSeconds_ : 1.0;
    const float k = static_cast<float>(progress > 1.0 ? 1.0 : progress);
    const engine::Vec2 at = dragFrom_ + dragBy_ * k;
    if (progress < 1.0) {
      host_.pointer(0, PointerPhase::Move, at);
      return Step::Running;
    }
    host_.pointer(0, PointerPhase::Move, at);
    host_.pointer(0, PointerPhase::Up, at);
    return Step::Done;
  }
  if (name == "walk_to") {
    if (now > deadline_) {
      host_.stopWalking();
      reason_ = "walk did not arrive before the timeout";
      return Step::Failed;
    }
    switch (host_.walkToward(walkTarget_, reason_)) {
      case ScriptHost::WalkStatus::Walking: return Step::Running;
      case ScriptHost::WalkStatus::Arrived: host_.stopWalking(); return Step::Done;
      case ScriptHost::WalkStatus::Failed: host_.stopWalking(); return Step::Failed;
    }
  }
  return Step::Done;
}

}  // namespace app
