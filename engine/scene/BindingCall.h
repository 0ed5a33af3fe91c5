#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

// One call of a binding: an operation of a component, with its own
// arguments or (when `args` is null) the ones the event passes.
struct BoundEntry {
  Ref<Component> target;
  std::string component;
  std::string op;
  std::function<nlohmann::json(Component&, const nlohmann::json&)> invoke;
  nlohmann::json args;
};

// What a scene file puts into an event field (a button's click, a slider's
// change): the bound calls, in order. It is stored in a std::function and
// found again through std::function::target so `inspect` can show it.
template <class... A>
class BindingCall {
 public:
  using Packer = std::function<nlohmann::json(const std::decay_t<A>&...)>;

  BindingCall(std::vector<BoundEntry> entries, Packer pack)
      : entries_(std::make_shared<const std::vector<BoundEntry>>(std::move(entries))), pack_(std::move(pack)) {}

  void operator()(A... values) const {
    // A call may destroy the object that holds this binding; keep the entries alive.
    auto keep = entries_;
    for (const BoundEntry& e : *keep) {
      Component* c = e.target.get();
      if (!c) continue;  // the target is gone: skipped, as every missing reference is
      if (e.args.is_null()) {
        e.invoke(*c, pack_(values...));
      } else {
        e.invoke(*c, e.args);
      }
    }
  }

  nlohmann::json describe() const {
    nlohmann::json out = nlohmann::json::array();
    for (const BoundEntry& e : *entries_) {
      nlohmann::json entry;
      Component* c = e.target.get();
      entry["object"] = c ? nlohmann::json(c->gameObject().path()) : nlohmann::json();
      entry["component"] = e.component;
      entry["op"] = e.op;
      if (!e.args.is_null()) {
        if (e.args.size() == 1) {
          entry["arg"] = e.args[0];
        } else {
          entry["args"] = e.args;
        }
      }
      out.push_back(std::move(entry));
    }
    return out;
  }

  const std::vector<BoundEntry>& entries() const { return *entries_; }

 private:
  std::shared_ptr<const std::vector<BoundEntry>> entries_;
  Packer pack_;
};

}  // namespace engine
