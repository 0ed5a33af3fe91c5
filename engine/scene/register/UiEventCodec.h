#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/ValueCodec.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A widget's event (a button's click, a slider's change) as a scene field:
// each bound call becomes one listener, labelled with what it calls so that
// inspect can show what the widget does.
template <class... A>
struct ValueCodec<UiEvent<A...>> {
  static FieldType type(const ComponentRegistry& registry) {
    return FieldType::binding({ValueCodec<std::decay_t<A>>::type(registry)...});
  }
  static void read(const nlohmann::json& v, UiEvent<A...>& out, const FieldType& t, const FieldContext& c) {
    out.RemoveAllListeners();
    for (BoundEntry& entry : detail::readBindings(v, c)) {
      std::string label = (entry.target ? entry.target->gameObject().path() : std::string("?")) + " " + entry.component +
                          "." + entry.op;
      if (!entry.args.is_null()) {
        const std::string args = entry.args.dump();
        label.append("(").append(args, 1, args.size() - 2).append(")");
      }
      std::vector<BoundEntry> one;
      one.push_back(std::move(entry));
      out.AddListener(BindingCall<A...>(std::move(one), detail::eventArgPacker<A...>(t)), std::move(label));
    }
  }
  static nlohmann::json write(const UiEvent<A...>& event, const FieldType&, const FieldContext&) {
    nlohmann::json out = nlohmann::json::array();
    for (const std::string& label : event.labels()) out.push_back(label.empty() ? "bound in code" : label);
    return out;
  }
};

}  // namespace engine
