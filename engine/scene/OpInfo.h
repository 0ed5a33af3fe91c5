#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/FieldType.h"

namespace engine {

class Component;

// An operation that scene bindings (buttons, sliders, animation events,
// delayed calls) and the automation interface may call by name.
struct OpInfo {
  std::string name;
  std::vector<FieldType> params;
  /// `args` is an array that matches `params`; returns the result (null for void).
  std::function<nlohmann::json(Component&, const nlohmann::json& args)> invoke;
};

}  // namespace engine
